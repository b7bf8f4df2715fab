#include "frontend/SwipeHint.h"

#include "platform/engine.h"

namespace frontend {

bool SwipeHint::wanted() const {
    return !slid_ && platform::engine().store().get_int("savelevel", 0) == 0;
}

void SwipeHint::on_enable() {
    if (card) card->set_active(wanted());
}

void SwipeHint::update() {
    if (!card || !card->active_self()) return;
    // Each build makes a new mower; look for it only while the hint is up.
    if (!mower_) mower_ = platform::engine().find_object_of_type<level::movePlayer>();
    if (mower_ && !mower_->stationary) slid_ = true;
    if (!wanted()) card->set_active(false);
}

}  // namespace frontend
