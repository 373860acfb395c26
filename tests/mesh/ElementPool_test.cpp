#include "mesh/ElementPool.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {
// A pool of its own, so that the element pools' state stays untouched.
ElementPool& TestPool() {
    static ElementPool* pool = new ElementPool(40, ElementPool::kMaxPools - 1);
    return *pool;
}
} // namespace

TEST(ElementPool, BlocksAreDistinctAlignedAndReused) {
    ElementPool& pool = TestPool();
    std::vector<void*> blocks;
    for (int i = 0; i < 5000; ++i) {
        void* block = pool.Allocate();
        std::fill_n(static_cast<char*>(block), 40, static_cast<char>(i));
        blocks.push_back(block);
    }
    EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), blocks.size());
    for (void* block : blocks)
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 8, 0u);
    const std::size_t made = pool.BlocksMade();
    for (void* block : blocks)
        pool.Deallocate(block);
    for (int i = 0; i < 5000; ++i)
        blocks[static_cast<std::size_t>(i)] = pool.Allocate();
    EXPECT_EQ(pool.BlocksMade(), made); // the freed blocks came back
    for (void* block : blocks)
        pool.Deallocate(block);
}

TEST(ElementPool, BlocksMadeOnOneThreadMayBeFreedOnAnother) {
    ElementPool& pool = TestPool();
    std::vector<void*> blocks;
    std::thread maker([&] {
        for (int i = 0; i < 3000; ++i)
            blocks.push_back(pool.Allocate());
    });
    maker.join();
    const std::size_t made = pool.BlocksMade();
    // Freed here and on a second thread that ends: its cache goes back to the pool.
    std::thread freer([&] {
        for (std::size_t i = 0; i < blocks.size() / 2; ++i)
            pool.Deallocate(blocks[i]);
    });
    freer.join();
    for (std::size_t i = blocks.size() / 2; i < blocks.size(); ++i)
        pool.Deallocate(blocks[i]);
    std::vector<void*> again;
    for (int i = 0; i < 3000; ++i)
        again.push_back(pool.Allocate());
    EXPECT_EQ(pool.BlocksMade(), made);
    for (void* block : again)
        pool.Deallocate(block);
}
