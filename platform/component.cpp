// Component state changes, calls by name and routine starts.
#include "platform/component.h"

#include <charconv>

#include "platform/bindings.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace platform {

// Turns requests made on a component into work for its engine: enabling goes to activate and
// deactivate, while delayed calls and routines go to the scheduler with times from the frame
// clock. Names are looked up in the class's bind table. A missing name fails a check in invoke and
// start_routine but is a plain false from call_if_bound, which serves names that come from data.
// The engine is reached through object_, so a component must be attached before these calls. Work
// handed to the scheduler first sets scheduled_, so that a later rearm knows it has something to
// clear.
Transform& Component::transform() const {
    return object_->transform();
}

void Component::set_enabled(bool on) {
    if (enabled_ == on || destroying_) return;
    enabled_ = on;
    // Only the flag changes here: end_construction activates the batch later, and activate then
    // runs awake but skips on_enable if enabled_ is false by that time.
    if (queued_) return;  // the construction batch decides
    if (on && object_->active_in_hierarchy())
        object_->engine_->activate(*this);
    else if (!on)
        object_->engine_->deactivate(*this);
}

namespace {
// "p" Probe: the object and class a message is about.
std::string who(const Component& c) {
    return "\"" + c.game_object().name() + "\" " + type_name(c);
}

// call by name: "p" -> Probe.Ping
std::string target(const Component& c, std::string_view method) {
    return "call by name: \"" + c.game_object().name() + "\" -> " + type_name(c) + "." +
           std::string(method);
}

// Fails a check when the class has no table, the name is absent or the kind differs, so the
// reference returned is of the asked kind.
const BindTable::Entry& bound(const Component& c, std::string_view name, BindTable::Kind kind) {
    const BindTable* t = c.bindings();
    const BindTable::Entry* e = t ? t->find(name) : nullptr;
    MM_CHECK(e, who(c) + ": no method bound as \"" + std::string(name) + "\"");
    MM_CHECK(e->kind == kind,
             who(c) + ": \"" + std::string(name) + "\" is bound with another signature");
    return *e;
}
}  // namespace

void Component::invoke(std::string_view name, float delay) {
    const auto& e = bound(*this, name, BindTable::Kind::Call);
    Engine& en = *object_->engine_;
    scheduled_ = true;
    // The due time is absolute: at 12.0 s a delay of 0.5 gives 12.5. The interval of -1 marks a
    // one-shot call, since invoke_repeating accepts positive intervals only.
    en.scheduler().schedule(*this, e, en.clock().time() + delay, -1.0f);
}

void Component::invoke_repeating(std::string_view name, float first, float every) {
    MM_CHECK(every > 0.0f, "a repeating call needs a positive interval");
    const auto& e = bound(*this, name, BindTable::Kind::Call);
    Engine& en = *object_->engine_;
    scheduled_ = true;
    en.scheduler().schedule(*this, e, en.clock().time() + first, every);
}

void Component::cancel_invoke(std::string_view name) {
    object_->engine_->scheduler().cancel(*this, name);
}

void Component::cancel_invoke() {
    object_->engine_->scheduler().cancel(*this, {});
}

bool Component::is_invoking(std::string_view name) const {
    return object_->engine_->scheduler().pending(*this, name);
}

bool Component::call(std::string_view name, const std::string& text) {
    if (call_if_bound(name, text)) return true;
    log_error(target(*this, name) + ": " + type_name(*this) + " binds no such method");
    return false;
}

bool Component::call_if_bound(std::string_view name, const std::string& text) {
    const BindTable* t = bindings();
    const BindTable::Entry* e = t ? t->find(name) : nullptr;
    if (!e) return false;
    switch (e->kind) {
        case BindTable::Kind::Routine:
            start_routine_named(e->routine(*this), e->name);
            break;
        case BindTable::Kind::CallWithFloat: {
            float v = 0;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            // The whole text must be a number: "1.5" passes, "1.5x" and "" do not. A refused text
            // still ends in true, because the name was found and the error is already logged.
            if (ec != std::errc() || end != text.data() + text.size()) {
                log_error(target(*this, name) + " takes a number, not \"" + text + "\"");
                break;
            }
            e->call_float(*this, v);
            break;
        }
        case BindTable::Kind::Call:
        case BindTable::Kind::CallWithText:
            e->call(*this, text);
            break;
    }
    return true;
}

void Component::start_routine(Routine routine) {
    start_routine_named(std::move(routine), {});
}

void Component::start_routine(std::string_view name) {
    const auto& e = bound(*this, name, BindTable::Kind::Routine);
    start_routine_named(e.routine(*this), e.name);
}

void Component::start_routine_named(Routine routine, std::string_view name) {
    // A refused routine is destroyed on return and never reaches the scheduler.
    if (!is_active_and_enabled()) {
        log_error("routine " + std::string(name.empty() ? "(unnamed)" : name) + " on \"" +
                  object_->name() + "\" not started: the component is not active");
        return;
    }
    Engine& en = *object_->engine_;
    scheduled_ = true;
    en.scheduler().start(*this, std::move(routine), name, en.clock().time(),
                         en.clock().frame_count());
}

void Component::stop_routine(std::string_view name) {
    object_->engine_->scheduler().stop(*this, name);
}

void Component::stop_all_routines() {
    object_->engine_->scheduler().stop(*this, {});
}

}  // namespace platform
