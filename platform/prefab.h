// A template: a function that builds an object tree. Cloning calls it on a new root object
// under the given parent; authored values of the template are set inside the function.
#pragma once

#include <functional>
#include <string>

namespace platform {

class GameObject;

struct Prefab {
    std::string name;
    std::function<void(GameObject& root)> build;

    explicit operator bool() const { return static_cast<bool>(build); }
};

}  // namespace platform
