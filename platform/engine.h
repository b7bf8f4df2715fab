// The engine: owns the objects of the running scene and of the survivors, the clock, the
// scheduler, the store, the scene list and the application services, and runs frames in
// the order of platform/frame_order.h. One engine is current per process; game code
// reaches it through engine().
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/application.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/display.h"
#include "platform/frame_order.h"
#include "platform/game_object.h"
#include "platform/host_messages.h"
#include "platform/prefab.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/scheduler.h"
#include "platform/store.h"
#include "platform/system.h"

namespace platform {

class FrameTiming;
class JavaBridge;
class WallClock;

struct EngineConfig {
    std::unique_ptr<Store> store;  // an in-memory store when not given
    std::filesystem::path assets = Resources::default_root();
};

class Engine {
  public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool has_current();

    // --- Frames ----------------------------------------------------------------------
    // One frame of `unscaled_dt` seconds.
    void step(float unscaled_dt);
    FramePhase phase() const { return phase_; }

    Clock& clock() { return clock_; }
    Scheduler& scheduler() { return scheduler_; }
    Store& store() { return *store_; }
    Application& app() { return app_; }
    Device& device() { return device_; }
    Display& display() { return display_; }
    WallClock& wall_clock() { return *wall_clock_; }
    // What the backend measured of each frame shown (a window's backend records it).
    FrameTiming& frame_timing() { return *frame_timing_; }
    // The bridge to Android platform objects; nullptr off Android and until one is installed.
    JavaBridge* java_bridge() const { return java_bridge_.get(); }
    void set_java_bridge(std::unique_ptr<JavaBridge> bridge);
    Resources& resources() { return resources_; }
    void post_message(HostMessage m) { messages_.post(std::move(m)); }  // any thread
    System& add_system(std::unique_ptr<System> s);
    // The first system of kind T. Asked for on every collider, renderer and UI call, so
    // the answer is kept per kind: systems are never removed, and the serial tells this
    // engine from one made later at the same address.
    template <class T>
    T* system() const {
        static uint64_t serial = 0;
        static T* found = nullptr;
        if (serial == serial_) return found;
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) {
                serial = serial_;
                found = t;
                return t;
            }
        return nullptr;  // not cached: it may be added later
    }

    // --- Objects ---------------------------------------------------------------------
    GameObject& create_object(std::string name, GameObject* parent = nullptr);
    GameObject& instantiate(const Prefab& prefab, GameObject* parent = nullptr);
    GameObject& instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation,
                            GameObject* parent = nullptr);
    // Takes up an object built earlier as if cloned afresh at `position`/`rotation`, so a
    // game that builds the same kind of object again and again can keep the ones it no
    // longer shows instead of freeing and rebuilding them. Across the subtree, inactive
    // parts included: routines end and pending calls drop (as on a destroy), each
    // component's on_rearm runs, and start() is owed again, run in the next frame's start
    // phase as for a new clone. The object is then made active.
    void rearm(GameObject& object, Vector3 position, Quaternion rotation);
    // Deferred to the end of the frame; the object (and subtree) gets no further calls.
    void destroy(GameObject& object);
    void destroy(Component& component);
    // The first active object of that name, in hierarchy order.
    GameObject* find(std::string_view name) const;
    // Every active object of that name.
    std::vector<GameObject*> find_all(std::string_view name) const;
    template <class T>
    std::vector<T*> find_objects_of_type(bool include_inactive = false) const {
        std::vector<T*> out;
        for (auto* list : root_lists())
            for (auto& root : *list)
                for (T* t : root->get_components_in_children<T>(include_inactive))
                    out.push_back(t);
        return out;
    }
    // The first of find_objects_of_type, without collecting the rest.
    template <class T>
    T* find_object_of_type() const {
        for (auto* list : root_lists())
            for (auto& root : *list)
                if (T* t = root->get_component_in_children<T>()) return t;
        return nullptr;
    }
    // Awake and enable calls of objects built inside a batch wait until the whole tree is
    // built, so a component's awake sees its siblings and children.
    void begin_construction() { ++construction_depth_; }
    void end_construction();

    // --- Scenes ----------------------------------------------------------------------
    int add_scene(std::string name, SceneBuilder build);
    int scene_count() const { return static_cast<int>(scene_defs_.size()); }
    std::optional<int> scene_index(std::string_view name) const;
    const std::string& scene_name(int index) const { return scene_defs_.at(index).name; }
    // Both load at the end of the frame. Unknown scenes are refused with an error line.
    bool load_scene(int index);
    bool load_scene(std::string_view name);
    std::shared_ptr<SceneLoad> load_scene_async(std::string_view name);
    // Builds a scene right away; used once at start-up, outside any frame.
    void open_scene_now(int index);
    const Scene& active_scene() const { return *scene_; }

    // --- Running ---------------------------------------------------------------------
    struct RunLimits {
        std::optional<int64_t> frames;
        std::optional<double> seconds;  // of scaled game time
    };
    // True while neither a limit is reached nor quit was asked.
    bool within(const RunLimits& limits) const;
    // Runs frames of `dt` until a limit is reached or quit is asked; commits the store.
    void run_fixed(float dt, const RunLimits& limits);

  private:
    friend class GameObject;
    friend class Component;

    std::vector<std::vector<std::unique_ptr<GameObject>>*> root_lists() const;
    void place(GameObject& object, GameObject* parent);
    GameObject& build_clone(const Prefab& prefab, GameObject* parent,
                            const std::pair<Vector3, Quaternion>* placement);
    void register_component(Component& c);
    void activate(Component& c);    // awake if needed, then on_enable when enabled
    void deactivate(Component& c);  // on_disable and stop routines, when owed
    // Releases the object, its components and its subtree: their Refs read empty.
    void mark_destroying(GameObject& o);
    void rearm_tree(GameObject& o, int64_t frame);
    void deliver_messages();
    void run_starts();
    void run_updates();
    void flush_destroys();
    void switch_scene();
    void tear_down_scene(Scene& s);

    Clock clock_;
    Scheduler scheduler_;
    std::unique_ptr<Store> store_;
    Application app_;
    Device device_;
    Display display_;
    std::unique_ptr<WallClock> wall_clock_;  // held apart: its header brings in <chrono>
    std::unique_ptr<FrameTiming> frame_timing_;
    std::unique_ptr<JavaBridge> java_bridge_;
    Resources resources_;
    HostMessageQueue messages_;
    std::vector<std::unique_ptr<System>> systems_;
    uint64_t serial_;  // unique to this engine in the process
    FramePhase phase_ = FramePhase::Commit;

    std::unique_ptr<Scene> scene_;
    std::vector<std::unique_ptr<GameObject>> survivors_;
    std::vector<Component*> components_;  // creation order; nullptr once freed
    std::vector<Component*> pending_start_;
    std::vector<Component*> pending_awake_;
    std::vector<GameObject*> pending_destroy_;
    std::vector<Component*> pending_component_destroy_;
    int construction_depth_ = 0;

    struct SceneDef {
        std::string name;
        SceneBuilder build;
    };
    std::vector<SceneDef> scene_defs_;
    std::optional<int> pending_scene_;
    std::vector<std::shared_ptr<SceneLoad>> async_loads_;
};

inline Engine& engine() {
    return Engine::current();
}

}  // namespace platform
