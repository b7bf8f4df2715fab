// Engine objects and weak references to them. Every GameObject and Component owns a
// handle (slot + generation) in one process-wide table; a Ref<T> resolves through that
// table and reads as empty once the object is destroyed, even after its slot is reused.
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/check.h"
#include "platform/object_pool.h"

namespace platform {

struct Handle {
    uint32_t slot = 0;  // 0 is the empty handle
    uint32_t generation = 0;
    friend bool operator==(Handle, Handle) = default;
    // One number for the handle, unique for the life of the process.
    uint64_t id() const { return uint64_t{slot} << 32 | generation; }
};

class Object;

// Main-thread only. Slots are recycled; generations only grow.
namespace registry {
Handle add(Object* object);
void release(Handle handle);
Object* resolve(Handle handle);
size_t live_count();
}  // namespace registry

class Object {
  public:
    Object() : handle_(registry::add(this)) {}
    virtual ~Object() { release(); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Every object and component comes from the engine's pools; the sized delete gets the
    // size of the most derived class through the virtual destructor.
    static void* operator new(std::size_t size) { return object_pool::allocate(size); }
    static void operator delete(void* p, std::size_t size) { object_pool::release(p, size); }

    // The handle this object had; it stays the same after destroy so it can be compared.
    Handle handle() const { return handle_; }
    // False from the moment the object is destroyed.
    bool alive() const { return registry::resolve(handle_) == this; }

  protected:
    // Makes every Ref to this object read as empty from now on.
    void release() {
        if (alive()) registry::release(handle_);
    }

  private:
    Handle handle_;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : handle_(p ? static_cast<const Object*>(p)->handle() : Handle{}) {}
    Ref(T& p) : handle_(static_cast<const Object&>(p).handle()) {}
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : handle_(other.handle()) {}

    T* get() const {
        // The static type was checked when the Ref was made; generations guard the rest.
        return static_cast<T*>(registry::resolve(handle_));
    }
    T* operator->() const {
        T* p = get();
        MM_CHECK(p, "access through an empty Ref");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { handle_ = {}; }
    Handle handle() const { return handle_; }

    // Identity: two Refs are equal when they name the same object (or are both unset).
    friend bool operator==(const Ref& a, const Ref& b) { return a.handle_ == b.handle_; }

  private:
    Handle handle_;
};

// A Ref of a more derived type, empty when the object is not one.
template <class T, class U>
Ref<T> ref_cast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.get()));
}

}  // namespace platform
