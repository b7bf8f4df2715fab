/*
 * The first Instance() call creates the scene object and its component; later calls return the
 * component held in _instance.
 */
#include "sdk/IOSSDKManager.h"

#include "platform/engine.h"

namespace sdk {

IOSSDKManager& IOSSDKManager::Instance() {
    if (!_instance) {
        platform::GameObject& o = platform::engine().create_object(kObjectName);
        _instance = o.add_component<IOSSDKManager>();
        o.set_survives_load();
    }
    return *_instance;
}

}  // namespace sdk
