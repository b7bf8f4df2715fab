// Memory for engine objects: size classes with free lists, so the thousands of objects a
// level build makes and frees cost a pointer swap each instead of a trip through malloc.
// Main thread only, like everything that creates or destroys engine objects.
#pragma once

#include <cstddef>

namespace platform::object_pool {

void* allocate(std::size_t size);
void release(void* p, std::size_t size);

}  // namespace platform::object_pool
