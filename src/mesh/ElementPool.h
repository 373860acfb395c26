#pragma once
// Fixed-size blocks for mesh vertices, edges, triangles, the edges' extras
// and the link lists of grid vertices, so that a mesh of many elements costs
// a few large allocations instead of one heap block per element. Blocks come
// from chunks that a pool keeps for the life of the process and reuses. Each
// thread allocates from and frees into a small cache of its own and trades
// whole batches with the shared pool under a lock, so elements may be made on
// one thread and destroyed on another; a thread's cache goes back to its pool
// when the thread ends.
//
// Builds with AddressSanitizer bypass the pools in the element classes (see
// UsePools), so that the sanitizer still sees every element's allocation,
// use and leak.

#include <cstddef>
#include <new>

class ElementPool {
public:
    // index: the pool's place in each thread's cache (below kMaxPools);
    // largePages: chunks may be backed by large pages (for the big blocks of
    // vertices, where it pays for the last chunk being resident whole).
    ElementPool(std::size_t blockSize, int index, bool largePages = false);
    ElementPool(const ElementPool&) = delete;
    ElementPool& operator=(const ElementPool&) = delete;

    void* Allocate();
    void Deallocate(void* block);
    std::size_t BlockSize() const { return m_blockSize; }
    // Blocks carved from the chunks so far (in use or free).
    std::size_t BlocksMade() const;

    // False in sanitizer builds: the elements then use the global allocator.
    static constexpr bool UsePools() {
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

    // The element pools take the first six places and the pools of sizes
    // (AllocateSized) the next eight; the last two are left for tests.
    static constexpr int kMaxPools = 16;

    struct Shared;

private:
    const std::size_t m_blockSize;
    const int m_index;
    Shared* m_shared;
};

// Class-level allocation of an element: a block of the pool when the size is
// the pool's block size and pools are in use, else the global allocator.
// (Inline: every element's operator new and delete runs them.)
inline void* AllocateElement(ElementPool& pool, std::size_t size) {
    return size == pool.BlockSize() && ElementPool::UsePools() ? pool.Allocate() : ::operator new(size);
}
inline void FreeElement(ElementPool& pool, void* block, std::size_t size) {
    if (size == pool.BlockSize() && ElementPool::UsePools())
        pool.Deallocate(block);
    else
        ::operator delete(block);
}

// The pools of the element types. They are never destroyed, so elements
// may still be freed while the program exits.
ElementPool& VertexPool();
ElementPool& EdgePool();
ElementPool& TrianglePool();
ElementPool& EdgeExtrasPool();
// The heap blocks of the link lists of vertices inside triangulated grids
// (their edges and their triangles); lists of other lengths use the global
// allocator.
ElementPool& EdgeLinksPool();
ElementPool& TriangleLinksPool();

// Blocks for objects made by the thousand whose size is known only to their
// class's operator new (a drawing's figures, their meshes, their undo
// entries): a pool of its own for each of the first sizes asked for, the
// global allocator for other sizes and in sanitizer builds. A block goes
// back with the size it was asked for.
void* AllocateSized(std::size_t size);
void FreeSized(void* block, std::size_t size);
