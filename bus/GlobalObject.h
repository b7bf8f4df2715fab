// Lazily created process-wide singletons, recorded in GlobalObjectManager so that they can be
// released all at once. `T` derives from GlobalObject<T> and has a parameterless constructor.
#pragma once

#include <memory>

#include "bus/GlobalObjectManager.h"

namespace bus {

class IGlobalObject {
  public:
    virtual ~IGlobalObject() = default;
    virtual void Active() = 0;
    virtual void Release() = 0;
};

template <class T>
class GlobalObject : public IGlobalObject {
  public:
    // The single T, created, initialised and retained on first access.
    static T& Instance() {
        if (!_instance) {
            _instance = std::shared_ptr<T>(new T);
            _instance->Init();
            GlobalObjectManager::Retain(std::static_pointer_cast<IGlobalObject>(_instance));
        }
        return *_instance;
    }

    void Active() override {}
    // Forgets the instance; the next Instance() makes a fresh one. The registry keeps the
    // old object alive until it lets go of its list, so a caller inside it is not cut off.
    void Release() override { _instance.reset(); }

  protected:
    GlobalObject() = default;
    virtual void Init() {}

  private:
    static inline std::shared_ptr<T> _instance;
};

}  // namespace bus
