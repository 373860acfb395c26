#include "mesh/ElementPool.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "mesh/CEdge.h"
#include "mesh/CTriangle.h"
#include "mesh/CVertex.h"
#include "platform/fault_ahead.h"

namespace {
// A thread's cache holds at most this many blocks of a pool; past that, a
// batch goes back to the shared stack. Free blocks are kept as arrays of
// addresses, not as lists threaded through the blocks: taking a block then
// reads no block memory, which is cold after a large mesh was destroyed.
constexpr std::size_t kCacheLimit = 512;
constexpr std::size_t kBatch = kCacheLimit / 2;
constexpr std::size_t kChunkBytes = std::size_t{2} << 20;
} // namespace

namespace {
// A chunk on a boundary of its own size, which the system may then back with
// one large page: a mesh of many vertices touches every page of its chunks,
// and one translation per chunk instead of one per 4 KB page keeps those
// walks out of building, saving, opening and destroying it. (A large page is
// resident whole, so the last chunk of a pool costs its full size.)
void* AllocateChunk(std::size_t bytes, bool largePages) {
    void* chunk = ::operator new(bytes, std::align_val_t{kChunkBytes});
#if defined(__linux__)
    if (largePages) madvise(chunk, bytes, MADV_HUGEPAGE);
#else
    (void)largePages;
#endif
    return chunk;
}
} // namespace

struct ElementPool::Shared {
    std::mutex mutex;
    std::vector<void*> free;
    std::vector<void*> chunks;
    char* carve = nullptr;
    char* carveEnd = nullptr;
    std::size_t made = 0;
    bool largePages = false;
    // The chunks after the current one, whose pages the helper threads
    // fault in while blocks are carved from the current one (see NewChunk).
    struct Ahead {
        char* chunk;
        std::unique_ptr<FaultAhead> fault;
    };
    std::deque<Ahead> ahead;
    // The rest of the first chunk, still to be carved when a quarter of it
    // was, made present on the helper threads with the chunks ahead.
    std::unique_ptr<FaultAhead> firstRest;

    // Fresh memory costs a page fault per page on its first write: a pool
    // that has carved a quarter of its first chunk is being filled by the
    // thousand (a large drawing read or built), so from then on the chunk
    // after the current one is made ahead and faulted in on the helper
    // threads while blocks are carved from the current one; two chunks of
    // large pages, which take the system longer.
    void FillAhead(std::size_t bytes) {
        const std::size_t wanted = largePages ? 2 : 1;
        while (ahead.size() < wanted) {
            char* chunk = static_cast<char*>(AllocateChunk(bytes, largePages));
            ahead.push_back({chunk, std::make_unique<FaultAhead>(chunk, bytes)});
        }
    }

    char* NewChunk(std::size_t bytes) {
        char* chunk = nullptr;
        if (!ahead.empty()) {
            chunk = ahead.front().chunk;
            firstRest.reset();
            ahead.front().fault->Finish();
            ahead.pop_front();
        } else {
            // The first chunk in small pages: a large page costs the system
            // more to fault in than the first pages a pool uses, and a small
            // mesh never needs the rest.
            chunk = static_cast<char*>(AllocateChunk(bytes, largePages && !chunks.empty()));
        }
        chunks.push_back(chunk);
        if (chunks.size() >= 2) FillAhead(bytes);
        return chunk;
    }

    // n blocks into out, carving fresh ones when the free stack runs short.
    // Fresh blocks are listed highest address first, so that they are handed
    // out (from the top) in address order.
    void Take(void** out, std::size_t n, std::size_t blockSize) {
        std::lock_guard lock(mutex);
        const std::size_t reused = std::min(n, free.size());
        std::copy(free.end() - static_cast<std::ptrdiff_t>(reused), free.end(), out + (n - reused));
        free.resize(free.size() - reused);
        for (std::size_t i = n - reused; i-- > 0;) {
            if (carve == carveEnd) {
                const std::size_t blocks = std::max<std::size_t>(kChunkBytes / blockSize, 1);
                carve = NewChunk(blocks * blockSize);
                carveEnd = carve + blocks * blockSize;
            }
            out[i] = carve;
            carve += blockSize;
            ++made;
        }
        if (ahead.empty() && chunks.size() == 1) {
            const char* first = static_cast<const char*>(chunks[0]);
            if (4 * (carve - first) >= carveEnd - first) {
                // Its blocks are handed out meanwhile: the pages are made
                // present with their bytes as they are, not written.
                if (carve < carveEnd)
                    firstRest = std::make_unique<FaultAhead>(carve, static_cast<std::size_t>(carveEnd - carve), false);
                FillAhead(static_cast<std::size_t>(carveEnd - first));
            }
        }
    }

    void Give(void* const* blocks, std::size_t n) {
        std::lock_guard lock(mutex);
        free.insert(free.end(), blocks, blocks + n);
    }
};

namespace {
inline void PrefetchForWrite(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address, 1);
#else
    (void)address;
#endif
}

struct ThreadCache {
    void* blocks[ElementPool::kMaxPools][kCacheLimit];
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
            if (t_cache.count[i] == 0) continue;
            t_cache.shared[i]->Give(t_cache.blocks[i], t_cache.count[i]);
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

ElementPool::ElementPool(std::size_t blockSize, int index, bool largePages)
    : m_blockSize(std::max(blockSize, sizeof(void*))), m_index(index), m_shared(new Shared) {
    m_shared->largePages = largePages;
}

void* ElementPool::Allocate() {
    ThreadCache& cache = t_cache;
    std::size_t& count = cache.count[m_index];
    if (count == 0) {
        if (cache.gone) {
            void* block;
            m_shared->Take(&block, 1, m_blockSize);
            return block;
        }
        if (!cache.flushRegistered) RegisterFlush();
        m_shared->Take(cache.blocks[m_index], kBatch, m_blockSize);
        cache.shared[m_index] = m_shared;
        count = kBatch;
    }
    // The block handed out a few allocations from now is fetched for writing:
    // a new element writes all of its block, which is cold after a large mesh
    // was destroyed.
    constexpr std::size_t kAhead = 8;
    if (count > kAhead) {
        const char* next = static_cast<const char*>(cache.blocks[m_index][count - 1 - kAhead]);
        for (std::size_t offset = 0; offset < m_blockSize; offset += 64)
            PrefetchForWrite(next + offset);
    }
    return cache.blocks[m_index][--count];
}

void ElementPool::Deallocate(void* block) {
    if (!block) return;
    ThreadCache& cache = t_cache;
    if (cache.gone) {
        m_shared->Give(&block, 1);
        return;
    }
    if (!cache.flushRegistered) RegisterFlush();
    cache.shared[m_index] = m_shared;
    std::size_t& count = cache.count[m_index];
    if (count == kCacheLimit) {
        // Keep half, give a batch back so that a thread that only frees does not hoard.
        count -= kBatch;
        m_shared->Give(cache.blocks[m_index] + count, kBatch);
    }
    cache.blocks[m_index][count++] = block;
}

std::size_t ElementPool::BlocksMade() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->made;
}

ElementPool& VertexPool() {
    static ElementPool* pool = new ElementPool(sizeof(CVertex), 0, true);
    return *pool;
}

ElementPool& EdgePool() {
    static ElementPool* pool = new ElementPool(sizeof(CEdge), 1);
    return *pool;
}

ElementPool& TrianglePool() {
    static ElementPool* pool = new ElementPool(sizeof(CTriangle), 2);
    return *pool;
}

ElementPool& EdgeExtrasPool() {
    static ElementPool* pool = new ElementPool(CEdge::ExtrasSize(), 3);
    return *pool;
}

ElementPool& EdgeLinksPool() {
    static ElementPool* pool = new ElementPool(EdgeLinks::BlockBytes(CVertex::kGridEdges), 4);
    return *pool;
}

ElementPool& TriangleLinksPool() {
    static ElementPool* pool = new ElementPool(CVertex::TriangleBlockBytes(CVertex::kGridTriangles), 5);
    return *pool;
}

namespace {
// The pools of AllocateSized, one per size, in the cache places after the
// element pools'; made on the first ask for their size and never destroyed.
constexpr int kFirstSizedIndex = 6;
constexpr int kSizedPools = 8;
static_assert(kFirstSizedIndex + kSizedPools + 2 == ElementPool::kMaxPools);

struct SizedPools {
    std::atomic<std::size_t> sizes[kSizedPools] = {};
    ElementPool* pools[kSizedPools] = {};
    std::atomic<int> count{0};
    std::mutex mutex;

    // The pool of blocks of the size, made when there is room; null otherwise.
    ElementPool* Find(std::size_t size, bool make) {
        const int n = count.load(std::memory_order_acquire);
        for (int i = 0; i < n; ++i)
            if (sizes[i].load(std::memory_order_relaxed) == size) return pools[i];
        if (!make) return nullptr;
        std::lock_guard lock(mutex);
        const int now = count.load(std::memory_order_relaxed);
        for (int i = 0; i < now; ++i)
            if (sizes[i].load(std::memory_order_relaxed) == size) return pools[i];
        if (now == kSizedPools) return nullptr;
        pools[now] = new ElementPool(size, kFirstSizedIndex + now);
        sizes[now].store(size, std::memory_order_relaxed);
        count.store(now + 1, std::memory_order_release);
        return pools[now];
    }
};

SizedPools& TheSizedPools() {
    static SizedPools* pools = new SizedPools;
    return *pools;
}
} // namespace

void* AllocateSized(std::size_t size) {
    if (ElementPool::UsePools() && size >= sizeof(void*))
        if (ElementPool* pool = TheSizedPools().Find(size, true)) return pool->Allocate();
    return ::operator new(size);
}

void FreeSized(void* block, std::size_t size) {
    if (block == nullptr) return;
    if (ElementPool::UsePools() && size >= sizeof(void*))
        if (ElementPool* pool = TheSizedPools().Find(size, false)) {
            pool->Deallocate(block);
            return;
        }
    ::operator delete(block);
}
