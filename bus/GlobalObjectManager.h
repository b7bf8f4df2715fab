// The registry of retained singletons and scene objects, released together on request.
#pragma once

#include <memory>

namespace platform {
class GameObject;
}

namespace bus {

class IGlobalObject;

class GlobalObjectManager {
  public:
    // Appends a singleton (duplicates are not refused).
    static void Retain(std::shared_ptr<IGlobalObject> go);
    // Keeps a scene object across scene loads and appends it.
    static void Retain(platform::GameObject& go);
    // Releases every singleton and destroys every scene object, first retained first, empties
    // both lists, then unloads the assets nothing uses any more.
    static void Release();
    static void ResourcesCleanUp();
};

}  // namespace bus
