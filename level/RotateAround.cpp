#include "level/RotateAround.h"

#include "platform/engine.h"

namespace level {

void RotateAround::update() {
    Rotate_aroundoffset = platform::engine().clock().delta_time() * RotateSpeed;
    // About the object's own up axis, through its own position: positive turns forward
    // towards right.
    platform::Transform& t = transform();
    t.set_rotation(t.rotation() * platform::Quaternion::angle_axis(Rotate_aroundoffset, {0, 1, 0}));
}

}  // namespace level
