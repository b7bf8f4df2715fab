// Size-class free lists carved from 64 KiB chunks. Chunks are kept for the process's life:
// a game makes the same kinds of objects again and again.
#include "platform/object_pool.h"

#include <cstdlib>
#include <new>
#include <vector>

namespace platform::object_pool {
namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kLargest = 512;  // bigger objects go to the system allocator
constexpr std::size_t kClasses = kLargest / kGranule;
constexpr std::size_t kChunk = 64 * 1024;

struct FreeNode {
    FreeNode* next;
};

struct Pools {
    FreeNode* free[kClasses] = {};
    std::vector<void*> chunks;
    ~Pools() {
        for (void* c : chunks)
            std::free(c);
    }
};
Pools g_pools;

std::size_t class_of(std::size_t size) {
    return (size + kGranule - 1) / kGranule - 1;
}

void refill(std::size_t cls) {
    std::size_t block = (cls + 1) * kGranule;
    char* chunk = static_cast<char*>(std::malloc(kChunk));
    if (!chunk) throw std::bad_alloc();
    g_pools.chunks.push_back(chunk);
    for (std::size_t off = 0; off + block <= kChunk; off += block) {
        auto* n = reinterpret_cast<FreeNode*>(chunk + off);
        n->next = g_pools.free[cls];
        g_pools.free[cls] = n;
    }
}

}  // namespace

void* allocate(std::size_t size) {
    if (size == 0) size = 1;
    if (size > kLargest) return ::operator new(size);
    std::size_t cls = class_of(size);
    if (!g_pools.free[cls]) refill(cls);
    FreeNode* n = g_pools.free[cls];
    g_pools.free[cls] = n->next;
    return n;
}

void release(void* p, std::size_t size) {
    if (!p) return;
    if (size == 0) size = 1;
    if (size > kLargest) {
        ::operator delete(p);
        return;
    }
    std::size_t cls = class_of(size);
    auto* n = static_cast<FreeNode*>(p);
    n->next = g_pools.free[cls];
    g_pools.free[cls] = n;
}

}  // namespace platform::object_pool
