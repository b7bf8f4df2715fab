// Scenes: a list known by position and by name; each scene is built by a function.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class GameObject;

struct Scene {
    std::string name;
    int index = -1;
    std::vector<std::unique_ptr<GameObject>> roots;
};

using SceneBuilder = std::function<void()>;

// A background scene load. Its progress stops at 0.9 and it is not done while activation
// is held; once activation is allowed the scene replaces the current one at the end of
// that frame, and progress reads 1.
class SceneLoad {
  public:
    bool allow_scene_activation = true;
    float progress() const { return progress_; }
    bool is_done() const { return done_; }
    int scene_index() const { return scene_; }

  private:
    friend class Engine;
    explicit SceneLoad(int scene) : scene_(scene) {}
    int scene_;
    float progress_ = 0;
    bool done_ = false;
};

}  // namespace platform
