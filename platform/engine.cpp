// The frame loop and object lifetime. The phase order is the one in frame_order.h.
#include "platform/engine.h"

#include <algorithm>
#include <utility>

#include "platform/bindings.h"
#include "platform/frame_timing.h"
#include "platform/java/java_bridge.h"
#include "platform/java/window_insets.h"
#include "platform/log.h"
#include "platform/wall_clock.h"

namespace platform {
namespace {
Engine* g_current = nullptr;
uint64_t g_engines_made = 0;
}  // namespace

Engine::Engine(EngineConfig config)
    : store_(config.store ? std::move(config.store) : Store::open_in_memory()),
      wall_clock_(std::make_unique<WallClock>()),
      frame_timing_(std::make_unique<FrameTiming>()),
      resources_(std::move(config.assets)),
      serial_(++g_engines_made),
      scene_(std::make_unique<Scene>()) {
    MM_CHECK(!g_current, "only one engine at a time");
    g_current = this;
    app_.set_time_source([this] { return clock_.unscaled_time(); });
}

// Scene objects go before the survivors, so their on_destroy can still reach those. The commit
// follows the teardown to save what the callbacks wrote, and g_current is cleared last so that
// Engine::current() works throughout.
Engine::~Engine() {
    tear_down_scene(*scene_);
    for (auto& root : survivors_)
        destroy(*root);
    flush_destroys();
    // The bridge goes first: it stops the host's messages before their queue is gone.
    java_bridge_.reset();
    store_->commit();
    g_current = nullptr;
}

Engine& Engine::current() {
    MM_CHECK(g_current, "no engine is running");
    return *g_current;
}

bool Engine::has_current() {
    return g_current != nullptr;
}

void Engine::set_java_bridge(std::unique_ptr<JavaBridge> bridge) {
    // Setting a bridge again does not add a second HostInsets, and a null bridge adds none.
    java_bridge_ = std::move(bridge);
    // The host's window tells the display where a phone's bars and cut-out are.
    if (java_bridge_ && !system<HostInsets>()) add_system(std::make_unique<HostInsets>(*this));
}

System& Engine::add_system(std::unique_ptr<System> s) {
    systems_.push_back(std::move(s));
    return *systems_.back();
}

// --- Objects ---------------------------------------------------------------------------

std::vector<std::vector<std::unique_ptr<GameObject>>*> Engine::root_lists() const {
    auto* self = const_cast<Engine*>(this);
    return {&self->scene_->roots, &self->survivors_};
}

GameObject& Engine::create_object(std::string name, GameObject* parent) {
    std::unique_ptr<GameObject> owned(new GameObject(*this, std::move(name)));
    GameObject& o = *owned;
    if (parent) {
        MM_CHECK(parent->engine_ == this, "parent belongs to another engine");
        o.parent_ = parent;
        parent->children_.push_back(std::move(owned));
    } else {
        // A root remembers its owning list because it has no parent to ask; flush_destroys uses
        // this to free it.
        o.root_list_ = &scene_->roots;
        scene_->roots.push_back(std::move(owned));
    }
    place(o, parent);
    return o;
}

// Activity is worked out from the object's own flag and its parent's state, so the parent must
// already be linked and up to date.
void Engine::place(GameObject& o, GameObject* parent) {
    o.active_in_hierarchy_ = o.active_self_ && (!parent || parent->active_in_hierarchy());
    if (parent && parent->destroying_) mark_destroying(o);  // goes with its parent
}

GameObject& Engine::instantiate(const Prefab& prefab, GameObject* parent) {
    return build_clone(prefab, parent, nullptr);
}

GameObject& Engine::instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation,
                                GameObject* parent) {
    std::pair<Vector3, Quaternion> placement{position, rotation};
    return build_clone(prefab, parent, &placement);
}

GameObject& Engine::build_clone(const Prefab& prefab, GameObject* parent,
                                const std::pair<Vector3, Quaternion>* placement) {
    MM_CHECK(prefab, "instantiate of an empty template");
    // Holds back awake until the whole tree is built and placed, so an awake finds its sibling
    // components and children in place.
    begin_construction();
    GameObject& root = create_object(prefab.name, parent);
    prefab.build(root);
    if (placement) {  // placed before any awake, as if built there
        root.transform().set_position(placement->first);
        root.transform().set_rotation(placement->second);
    }
    end_construction();
    return root;
}

// A new component takes one of three ways: on a dying object it is marked and released and never
// wakes; during construction it is queued for end_construction; otherwise it wakes here if its
// object is active. On an inactive object it is only listed.
void Engine::register_component(Component& c) {
    components_.push_back(&c);
    pending_start_.push_back(&c);
    if (c.object_->destroying_) {
        c.destroying_ = true;
        c.release();
        return;
    }
    if (construction_depth_ > 0) {
        c.queued_ = true;
        pending_awake_.push_back(&c);
    } else if (c.object_->active_in_hierarchy()) {
        activate(c);
    }
}

void Engine::end_construction() {
    MM_CHECK(construction_depth_ > 0, "end_construction without begin_construction");
    // Constructions nest: a prefab instantiated by a scene's builder takes the depth from 2 back
    // to 1 and wakes nothing, leaving that to the scene's own end.
    if (--construction_depth_ > 0) return;
    std::vector<Component*> batch;
    // The batch is taken out first, since an awake may instantiate prefabs and fill pending_awake_
    // again.
    batch.swap(pending_awake_);
    for (Component* c : batch)
        c->queued_ = false;
    // Checked just before each call, because an earlier awake may have destroyed or deactivated a
    // later component. Destroying only marks it until flush_destroys, so the pointers here stay
    // readable.
    for (Component* c : batch)
        if (!c->destroying_ && c->object_->active_in_hierarchy()) activate(*c);
}

// Awake runs once in a component's life, on_enable at each activation. The flags are set before
// the calls so that a nested activation does not repeat them, and the state is tested again after
// awake, which may have disabled or destroyed the component.
void Engine::activate(Component& c) {
    if (!c.awoken_) {
        c.awoken_ = true;
        c.awake();
    }
    if (c.enabled_ && !c.enable_called_ && !c.destroying_ && c.object_->active_in_hierarchy()) {
        c.enable_called_ = true;
        c.on_enable();
    }
}

void Engine::deactivate(Component& c) {
    // Pairs each on_disable with an earlier on_enable: a component that was never enabled, or is
    // already off, gets no call.
    if (!c.enable_called_) return;
    c.enable_called_ = false;
    scheduler_.stop(c, {});
    c.on_disable();
}

// Brings a used object back in place of a new clone. The components are reset first and activation
// comes last, so an on_enable it triggers sees the cleared state and the new placement.
void Engine::rearm(GameObject& o, Vector3 position, Quaternion rotation) {
    MM_CHECK(!o.destroying_, "rearm of a destroyed object");
    rearm_tree(o, clock_.frame_count());
    o.transform().set_position(position);
    o.transform().set_rotation(rotation);
    o.set_active(true);
}

void Engine::rearm_tree(GameObject& o, int64_t frame) {
    for (auto& owned : o.components_) {
        Component& c = *owned;
        if (c.destroying_) continue;
        if (std::exchange(c.scheduled_, false)) {
            scheduler_.stop(c, {});
            scheduler_.cancel(c, {});
        }
        c.on_rearm();
        c.created_frame_ = frame;  // like a clone of this frame: starts in the next one
        // A component that has not started still has its entry in pending_start_, so only started
        // ones are queued again.
        if (c.started_) {
            c.started_ = false;
            pending_start_.push_back(&c);
        }
    }
    for (auto& child : o.children_)
        if (!child->destroying_) rearm_tree(*child, frame);
}

// Destruction comes in two steps: the tree is marked here, and flush_destroys later runs the
// callbacks and frees it. Until then pointers to it stay readable, and destroying it again does
// nothing.
void Engine::destroy(GameObject& o) {
    if (o.destroying_) return;
    mark_destroying(o);
    scheduler_.stop_released();  // routines end now; their scope guards run here
    pending_destroy_.push_back(&o);
}

void Engine::destroy(Component& c) {
    if (c.destroying_) return;
    c.destroying_ = true;
    scheduler_.stop(c, {});
    c.release();
    pending_component_destroy_.push_back(&c);
}

void Engine::mark_destroying(GameObject& o) {
    o.destroying_ = true;
    o.release();
    for (auto& c : o.components_) {
        if (c->destroying_) continue;
        c->destroying_ = true;
        c->release();
    }
    // A child already marked had its own subtree marked at that time, so it is skipped.
    for (auto& child : o.children_)
        if (!child->destroying_) mark_destroying(*child);
}

void Engine::flush_destroys() {
    // on_disable and on_destroy of a component at the end of its last frame.
    auto teardown = [](Component& c) {
        // The flag is cleared before the call, as in deactivate, so on_disable runs once per
        // on_enable. A component that never woke gets neither callback.
        if (c.enable_called_) {
            c.enable_called_ = false;
            c.on_disable();
        }
        if (c.awoken_) c.on_destroy();
    };
    std::function<void(GameObject&)> teardown_tree = [&](GameObject& o) {
        // Walked by index because a callback may add components or children and move the list; the
        // loop then reaches the new ones too.
        for (size_t i = 0; i < o.components_.size(); ++i)
            teardown(*o.components_[i]);
        for (size_t i = 0; i < o.children_.size(); ++i)
            teardown_tree(*o.children_[i]);
    };
    // Callbacks may destroy more, which lands in the emptied pending lists, so rounds repeat until
    // both stay empty.
    while (!pending_destroy_.empty() || !pending_component_destroy_.empty()) {
        std::vector<Component*> comps;
        comps.swap(pending_component_destroy_);
        std::vector<GameObject*> objs;
        objs.swap(pending_destroy_);
        // Components whose object goes too are handled with the object.
        std::erase_if(comps, [](Component* c) { return c->object_->destroying_; });
        // Only the topmost destroyed objects: their subtrees hold the rest.
        std::erase_if(objs, [](GameObject* o) { return o->parent_ && o->parent_->destroying_; });
        // The whole round is torn down before anything in it is freed, so a callback can still
        // reach the other objects and components that are going.
        for (Component* c : comps)
            teardown(*c);
        for (GameObject* o : objs)
            teardown_tree(*o);

        // Drop every engine reference to what is about to be freed, then free it.
        auto doomed = [](Component* c) { return c->destroying_; };
        // This also drops components marked by the callbacks just run. They are still owned by
        // their objects and get their teardown in the next round.
        std::erase_if(components_, doomed);
        std::erase_if(pending_start_, doomed);
        std::erase_if(pending_awake_, doomed);
        for (Component* c : comps) {
            auto& list = c->object_->components_;
            std::erase_if(list, [c](auto& p) { return p.get() == c; });
        }
        // One pass per owning list, not one per object: a scene teardown frees thousands.
        std::vector<std::vector<std::unique_ptr<GameObject>>*> lists;
        for (GameObject* o : objs) {
            // Marks only this round's topmost objects. Testing destroying_ instead would also free
            // objects destroyed by the callbacks above, before their own teardown and while
            // pending_destroy_ still points to them.
            o->freeing_ = true;
            lists.push_back(o->parent_ ? &o->parent_->children_ : o->root_list_);
        }
        // Sorting brings equal pointers together for unique: 1000 roots of one scene give 1000
        // entries but a single pass.
        std::sort(lists.begin(), lists.end());
        lists.erase(std::unique(lists.begin(), lists.end()), lists.end());
        for (auto* list : lists)
            std::erase_if(*list, [](auto& p) { return p->freeing_; });
    }
}

namespace {
// Visits the active objects in hierarchy order until `visit` returns true.
template <class F>
bool walk_active(GameObject& o, F& visit) {
    // An inactive object hides its whole subtree from the search.
    if (!o.active_in_hierarchy()) return false;
    if (visit(o)) return true;
    for (size_t i = 0; i < o.child_count(); ++i)
        if (walk_active(o.child(i), visit)) return true;
    return false;
}
}  // namespace

GameObject* Engine::find(std::string_view name) const {
    GameObject* hit = nullptr;
    // The assignment yields a non-null pointer, so it records the hit and also makes the visit
    // return true, which ends the walk. Scene roots are searched before survivors, and the first
    // match wins.
    auto visit = [&](GameObject& o) { return o.name() == name && (hit = &o); };
    for (auto* list : root_lists())
        for (auto& root : *list)
            if (walk_active(*root, visit)) return hit;
    return nullptr;
}

std::vector<GameObject*> Engine::find_all(std::string_view name) const {
    std::vector<GameObject*> out;
    auto visit = [&](GameObject& o) {
        if (o.name() == name) out.push_back(&o);
        return false;
    };
    for (auto* list : root_lists())
        for (auto& root : *list)
            walk_active(*root, visit);
    return out;
}

// --- Frames ----------------------------------------------------------------------------

void Engine::step(float unscaled_dt) {
    clock_.begin_frame();

    // Messages and input come before the clock advances, so code run by them still sees the
    // previous frame's time.
    phase_ = FramePhase::Messages;
    deliver_messages();
    // By index: a system may add another in its own phase (the first sound played by a button
    // adds the audio system), which can move the list; the new one joins the same phase.
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->input();

    phase_ = FramePhase::Time;
    clock_.advance(unscaled_dt);

    phase_ = FramePhase::Start;
    run_starts();

    phase_ = FramePhase::Physics;
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->physics(clock_.delta_time());

    phase_ = FramePhase::Update;
    run_updates();

    phase_ = FramePhase::Timers;
    // With the time scale at zero timed calls are held back, while routines still run.
    if (clock_.time_scale() > 0.0f) scheduler_.run_calls(clock_.time());
    scheduler_.run_routines(clock_.time(), clock_.frame_count());

    phase_ = FramePhase::Render;
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->render();

    phase_ = FramePhase::Cleanup;
    // Destroys asked for during the frame finish before the scene changes. Both come after
    // rendering, so what was destroyed this frame could still be drawn in it.
    flush_destroys();
    switch_scene();

    phase_ = FramePhase::Commit;
    // Comes after the scene switch, so writes made by on_destroy and by the new scene's awakes are
    // saved in the same frame.
    if (store_->dirty()) store_->commit();
}

void Engine::deliver_messages() {
    for (HostMessage& m : messages_.take()) {
        GameObject* o = find(m.object);
        if (!o) {
            log_error("host message " + m.method + ": no active object named \"" + m.object + "\"");
            continue;
        }
        bool delivered = false;
        // Each component that has the method gets the message, not just the first. A handler may
        // destroy the object, but it is freed only in the cleanup phase, so `o` stays valid
        // through the loop.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (!c.destroying_ && c.call_if_bound(m.method, m.text)) delivered = true;
        }
        if (!delivered) {
            std::string classes;
            for (const auto& c : o->components_)
                if (!c->destroying_) classes += (classes.empty() ? "" : ", ") + type_name(*c);
            log_error("host message: \"" + m.object + "\" has no method \"" + m.method +
                      "\" (its components: " + (classes.empty() ? "none" : classes) + ")");
        }
    }
}

void Engine::run_starts() {
    std::vector<Component*> list;
    list.swap(pending_start_);
    std::vector<Component*> waiting;
    int64_t frame = clock_.frame_count();
    for (Component* c : list) {
        if (c->destroying_ || c->started_) continue;
        // A component made in frame 7 starts in frame 8 at the earliest, and a disabled one waits
        // in the list until it is enabled.
        if (!c->enable_called_ || c->created_frame_ >= frame) {
            waiting.push_back(c);
            continue;
        }
        // Set before the call; the update pass of this same frame then includes the component, so
        // start and first update share a frame.
        c->started_ = true;
        c->start();
    }
    // Those still waiting keep their place ahead of components created during the pass.
    waiting.insert(waiting.end(), pending_start_.begin(), pending_start_.end());
    pending_start_.swap(waiting);
}

void Engine::run_updates() {
    size_t n = components_.size();  // components created during the pass wait a frame
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        // The flags are read at each turn, since an earlier update may disable or destroy a later
        // component. The list must not shrink during the pass; flush_destroys, which shortens it,
        // runs in a later phase.
        if (c->started_ && c->enable_called_ && !c->destroying_) c->update();
    }
}

// Whichever limit is reached first ends the run, and a limit left unset does not count. It is
// tested before each step, so a limit of 0 frames runs none.
bool Engine::within(const RunLimits& limits) const {
    if (limits.frames && clock_.frame_count() >= *limits.frames) return false;
    if (limits.seconds && clock_.time() >= *limits.seconds) return false;
    return !app_.quit_requested();
}

void Engine::run_fixed(float dt, const RunLimits& limits) {
    while (within(limits))
        step(dt);
    store_->commit();
}

// --- Scenes ----------------------------------------------------------------------------

int Engine::add_scene(std::string name, SceneBuilder build) {
    scene_defs_.push_back({std::move(name), std::move(build)});
    return static_cast<int>(scene_defs_.size()) - 1;
}

std::optional<int> Engine::scene_index(std::string_view name) const {
    // With duplicate names the scene added first is found; the index is its position in the order
    // of adding.
    for (size_t i = 0; i < scene_defs_.size(); ++i)
        if (scene_defs_[i].name == name) return static_cast<int>(i);
    return std::nullopt;
}

bool Engine::load_scene(int index) {
    if (index < 0 || index >= scene_count()) {
        log_error("load scene: no scene at position " + std::to_string(index));
        return false;
    }
    // Only noted here; switch_scene acts on it at the end of the frame. A second request before
    // then replaces the first.
    pending_scene_ = index;
    return true;
}

bool Engine::load_scene(std::string_view name) {
    std::optional<int> i = scene_index(name);
    if (!i) {
        log_error("load scene: no scene named \"" + std::string(name) + "\"");
        return false;
    }
    return load_scene(*i);
}

std::shared_ptr<SceneLoad> Engine::load_scene_async(std::string_view name) {
    std::optional<int> i = scene_index(name);
    if (!i) {
        log_error("load scene: no scene named \"" + std::string(name) + "\"");
        return nullptr;
    }
    auto load = std::shared_ptr<SceneLoad>(new SceneLoad(*i));
    // The engine holds the load as well, so it stays queued even if the caller drops the returned
    // pointer.
    async_loads_.push_back(load);
    return load;
}

void Engine::tear_down_scene(Scene& s) {
    for (size_t i = 0; i < s.roots.size(); ++i)
        destroy(*s.roots[i]);
    flush_destroys();
}

void Engine::open_scene_now(int index) {
    MM_CHECK(index >= 0 && index < scene_count(), "no scene at that position");
    tear_down_scene(*scene_);
    auto next = std::make_unique<Scene>();
    next->name = scene_defs_[index].name;
    next->index = index;
    // Put in place before build() runs, because create_object adds roots to scene_. The old scene
    // is fully torn down by now, while the survivors are left alone.
    scene_ = std::move(next);
    begin_construction();
    scene_defs_[index].build();
    end_construction();
}

void Engine::switch_scene() {
    // A background load has done its loading by the end of the frame it was asked in;
    // from then on it only waits for activation.
    for (auto& load : async_loads_)
        load->progress_ = std::max(load->progress_, 0.9f);
    // Cleared before the new scene opens, so a load_scene call from one of its awakes is kept for
    // the end of the next frame. A direct request goes ahead of background loads, which stay
    // queued.
    std::optional<int> target = std::exchange(pending_scene_, std::nullopt);
    std::shared_ptr<SceneLoad> activated;
    if (!target) {
        // Takes the oldest load that is allowed to activate, one per frame; one still held back
        // does not block those behind it.
        for (auto& load : async_loads_)
            if (load->allow_scene_activation) {
                activated = load;
                target = load->scene_;
                break;
            }
    }
    if (!target) return;
    std::erase(async_loads_, activated);
    open_scene_now(*target);
    // Marked done only after the scene is built and awake, so code waiting on done_ finds it in
    // place. During those awakes the progress still reads 0.9.
    if (activated) {
        activated->progress_ = 1.0f;
        activated->done_ = true;
    }
}

}  // namespace platform
