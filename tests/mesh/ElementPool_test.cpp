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

TEST(ElementPool, APoolOfManyChunksHandsOutEachBlockOnce) {
    // Past a quarter of the first chunk the next chunks are faulted in ahead
    // on helper threads: every block is still distinct, whole and reused.
    static ElementPool* pool = new ElementPool(4096 + 64, ElementPool::kMaxPools - 2);
    std::vector<char*> blocks;
    for (int i = 0; i < 2000; ++i) {
        auto* block = static_cast<char*>(pool->Allocate());
        block[0] = static_cast<char>(i);
        block[4096 + 63] = static_cast<char>(i);
        blocks.push_back(block);
    }
    EXPECT_EQ(std::set<char*>(blocks.begin(), blocks.end()).size(), blocks.size());
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(blocks[static_cast<std::size_t>(i)][0], static_cast<char>(i));
        ASSERT_EQ(blocks[static_cast<std::size_t>(i)][4096 + 63], static_cast<char>(i));
    }
    const std::size_t made = pool->BlocksMade();
    for (char* block : blocks)
        pool->Deallocate(block);
    for (char*& block : blocks)
        block = static_cast<char*>(pool->Allocate());
    EXPECT_EQ(pool->BlocksMade(), made);
    for (char* block : blocks)
        pool->Deallocate(block);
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
