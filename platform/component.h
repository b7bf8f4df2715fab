// A behaviour attached to a GameObject. The engine calls its lifecycle hooks in the order
// written in platform/frame_order.h.
#pragma once

#include <string>
#include <string_view>

#include "platform/object.h"
#include "platform/routine.h"

namespace platform {

class BindTable;
class GameObject;
struct Transform;

class Component : public Object {
  public:
    Component() = default;
    ~Component() override = default;

    GameObject& game_object() const { return *object_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    // Enabling a component of an active object calls on_enable; disabling calls on_disable
    // and stops its routines.
    void set_enabled(bool on);
    // Enabled, on an object active in the hierarchy, and not destroyed. Defined inline in
    // game_object.h, which callers include: it reads the object's flag, per collider and
    // renderer every frame, and this header stays free of the object's.
    inline bool is_active_and_enabled() const;

    // --- Lifecycle hooks -------------------------------------------------------------
    // Once, when the component first becomes part of an active object.
    virtual void awake() {}
    virtual void on_enable() {}
    // Once, before the first frame update (never in the frame the object was created).
    virtual void start() {}
    virtual void update() {}
    virtual void on_disable() {}
    // Once, at the end of the frame in which the object or component was destroyed.
    virtual void on_destroy() {}
    // A trigger contact began between this object and `other`.
    virtual void on_trigger_enter(GameObject& /*other*/) {}
    // The object is taken up again as a fresh clone (Engine::rearm): put back what frames of
    // use changed since the template built it. Routines and pending calls are already gone,
    // the object is not yet moved, and start() runs again before the next frame update.
    virtual void on_rearm() {}

    // --- Calls by name (the names are those of the class's bind table) ---------------
    // Calls `name` after `delay` seconds of scaled game time.
    void invoke(std::string_view name, float delay);
    // Calls `name` after `first` seconds, then every `every` seconds.
    void invoke_repeating(std::string_view name, float first, float every);
    // Removes every pending call of `name` on this component, one-shot and repeating.
    void cancel_invoke(std::string_view name);
    // Removes every pending call on this component.
    void cancel_invoke();
    bool is_invoking(std::string_view name) const;
    // Calls a bound method now; a method taking a float gets `text` read as a number.
    // Returns false, with an error line naming the object, class and name, when the class
    // binds no such name.
    bool call(std::string_view name, const std::string& text = {});

    // --- Routines --------------------------------------------------------------------
    // Runs the routine up to its first wait at once; it then belongs to the engine.
    void start_routine(Routine routine);
    void start_routine(std::string_view name);
    void stop_routine(std::string_view name);
    void stop_all_routines();

    virtual const BindTable* bindings() const { return nullptr; }

  private:
    friend class GameObject;
    friend class Engine;

    void start_routine_named(Routine routine, std::string_view name);
    // `call` without the error line for a missing name: host messages try every component
    // of an object and report once when none of them has the method.
    bool call_if_bound(std::string_view name, const std::string& text);

    GameObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enable_called_ = false;  // on_enable ran and on_disable is owed
    bool started_ = false;
    bool destroying_ = false;
    bool queued_ = false;  // built inside a construction batch, awake still to come
    // A routine or a delayed call was ever started for it (since its last rearm): a rearm
    // of the many components that never had one does not search the scheduler.
    bool scheduled_ = false;
    int64_t created_frame_ = 0;
};

}  // namespace platform
