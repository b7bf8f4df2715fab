/*
 * Holds two lists, shared pointers to singletons and references to scene objects, that Release()
 * empties together. Singletons go first, then scene objects, and unused assets last, once their
 * users have been let go.
 */
#include "bus/GlobalObjectManager.h"

#include <vector>

#include "bus/GlobalObject.h"
#include "platform/engine.h"

namespace bus {

namespace {

std::vector<std::shared_ptr<IGlobalObject>> _globalObjects;
std::vector<platform::Ref<platform::GameObject>> _sceneObjects;

}  // namespace

void GlobalObjectManager::Retain(std::shared_ptr<IGlobalObject> go) {
    _globalObjects.push_back(std::move(go));
}

void GlobalObjectManager::Retain(platform::GameObject& go) {
    go.set_survives_load();
    _sceneObjects.push_back(go);
}

void GlobalObjectManager::Release() {
    // Swapped out first: what a release does may retain again, into fresh lists.
    auto singletons = std::move(_globalObjects);
    // The local lists keep the singletons alive until this function returns, even after each has
    // dropped its own instance pointer.
    auto objects = std::move(_sceneObjects);
    _globalObjects.clear();
    _sceneObjects.clear();
    for (auto& go : singletons)
        go->Release();
    if (platform::Engine::has_current())
        for (auto& go : objects)
            if (platform::GameObject* o = go.get()) platform::engine().destroy(*o);
    ResourcesCleanUp();
}

void GlobalObjectManager::ResourcesCleanUp() {
    if (platform::Engine::has_current()) platform::engine().resources().unload_unused();
}

}  // namespace bus
