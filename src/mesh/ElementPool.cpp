#include "mesh/ElementPool.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

#include "mesh/CEdge.h"
#include "mesh/CVertex.h"

namespace {
struct FreeBlock {
    FreeBlock* next;
};

// A thread's cache holds at most this many blocks of a pool; past that, a
// batch goes back to the shared list.
constexpr std::size_t kCacheLimit = 1024;
constexpr std::size_t kBatch = kCacheLimit / 2;
constexpr std::size_t kChunkBytes = std::size_t{1} << 20;
} // namespace

struct ElementPool::Shared {
    std::mutex mutex;
    FreeBlock* free = nullptr;
    std::vector<void*> chunks;
    char* carve = nullptr;
    char* carveEnd = nullptr;
    std::size_t made = 0;

    // n blocks as a list, carving fresh ones when the free list runs short.
    FreeBlock* Take(std::size_t n, std::size_t blockSize) {
        std::lock_guard lock(mutex);
        FreeBlock* list = nullptr;
        for (std::size_t taken = 0; taken < n; ++taken) {
            FreeBlock* block = free;
            if (block) {
                free = block->next;
            } else {
                if (carve == carveEnd) {
                    const std::size_t blocks = std::max<std::size_t>(kChunkBytes / blockSize, 1);
                    carve = static_cast<char*>(::operator new(blocks * blockSize));
                    carveEnd = carve + blocks * blockSize;
                    chunks.push_back(carve);
                }
                block = reinterpret_cast<FreeBlock*>(carve);
                carve += blockSize;
                ++made;
            }
            block->next = list;
            list = block;
        }
        return list;
    }

    void Give(FreeBlock* first, FreeBlock* last) {
        std::lock_guard lock(mutex);
        last->next = free;
        free = first;
    }
};

namespace {
struct ThreadCache {
    FreeBlock* head[ElementPool::kMaxPools];
    std::size_t count[ElementPool::kMaxPools];
    ElementPool::Shared* shared[ElementPool::kMaxPools];
    bool flushRegistered;
    bool gone;
};
// Plain data, so it stays usable for the whole life of the thread, also
// after the flusher below gave its blocks back.
thread_local ThreadCache t_cache;

struct CacheFlusher {
    ~CacheFlusher() {
        for (int i = 0; i < ElementPool::kMaxPools; ++i) {
            FreeBlock* head = t_cache.head[i];
            if (!head) continue;
            FreeBlock* last = head;
            while (last->next)
                last = last->next;
            t_cache.shared[i]->Give(head, last);
            t_cache.head[i] = nullptr;
            t_cache.count[i] = 0;
        }
        t_cache.gone = true;
    }
};

void RegisterFlush() {
    thread_local CacheFlusher flusher;
    (void)flusher;
    t_cache.flushRegistered = true;
}
} // namespace

ElementPool::ElementPool(std::size_t blockSize, int index)
    : m_blockSize(std::max(blockSize, sizeof(FreeBlock))), m_index(index), m_shared(new Shared) {}

void* ElementPool::Allocate() {
    ThreadCache& cache = t_cache;
    FreeBlock* block = cache.head[m_index];
    if (!block) {
        if (cache.gone) return m_shared->Take(1, m_blockSize);
        if (!cache.flushRegistered) RegisterFlush();
        block = m_shared->Take(kBatch, m_blockSize);
        cache.shared[m_index] = m_shared;
        cache.count[m_index] = kBatch;
    }
    cache.head[m_index] = block->next;
    --cache.count[m_index];
    return block;
}

void ElementPool::Deallocate(void* pointer) {
    if (!pointer) return;
    auto* block = static_cast<FreeBlock*>(pointer);
    ThreadCache& cache = t_cache;
    if (cache.gone) {
        block->next = nullptr;
        m_shared->Give(block, block);
        return;
    }
    if (!cache.flushRegistered) RegisterFlush();
    cache.shared[m_index] = m_shared;
    block->next = cache.head[m_index];
    cache.head[m_index] = block;
    if (++cache.count[m_index] < kCacheLimit) return;
    // Keep half, give a batch back so that a thread that only frees does not hoard.
    FreeBlock* first = block;
    FreeBlock* last = first;
    for (std::size_t i = 1; i < kBatch; ++i)
        last = last->next;
    cache.head[m_index] = last->next;
    cache.count[m_index] -= kBatch;
    m_shared->Give(first, last);
}

std::size_t ElementPool::BlocksMade() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->made;
}

bool ElementPool::UsePools() {
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}

void* AllocateElement(ElementPool& pool, std::size_t size) {
    return size == pool.BlockSize() && ElementPool::UsePools() ? pool.Allocate() : ::operator new(size);
}

void FreeElement(ElementPool& pool, void* block, std::size_t size) {
    if (size == pool.BlockSize() && ElementPool::UsePools())
        pool.Deallocate(block);
    else
        ::operator delete(block);
}

ElementPool& VertexPool() {
    static ElementPool* pool = new ElementPool(sizeof(CVertex), 0);
    return *pool;
}

ElementPool& EdgePool() {
    static ElementPool* pool = new ElementPool(sizeof(CEdge), 1);
    return *pool;
}
