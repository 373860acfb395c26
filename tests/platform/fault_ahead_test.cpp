#include "platform/fault_ahead.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

TEST(FaultAhead, FreshBlocksAreTheCallersWholeAfterFinish) {
    // Several at once, of sizes that start and end inside pages; the helpers
    // may not have reached some of them when they are finished.
    const std::size_t sizes[] = {1, 4095, 4097, 64 * 1024 + 3, 3 << 20};
    std::vector<std::unique_ptr<char[]>> blocks;
    std::vector<std::unique_ptr<FaultAhead>> faults;
    for (const std::size_t size : sizes) {
        blocks.push_back(std::make_unique<char[]>(size + 1));
        faults.push_back(std::make_unique<FaultAhead>(blocks.back().get() + 1, size));
    }
    for (std::size_t i = 0; i < faults.size(); ++i) {
        faults[i]->Finish();
        faults[i]->Finish(); // a second time does nothing
        std::memset(blocks[i].get() + 1, 0x5A, sizes[i]);
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const char* block = blocks[i].get() + 1;
        EXPECT_EQ(block[0], 0x5A);
        EXPECT_EQ(block[sizes[i] - 1], 0x5A);
    }
    FaultAhead empty(nullptr, 0);
    empty.Finish();
}

TEST(FaultAhead, ABlockInUseKeepsItsBytes) {
    // The caller writes the block while the helpers fault it in: what it
    // wrote before and meanwhile stays.
    constexpr std::size_t kSize = 4 << 20;
    auto block = std::make_unique<std::uint8_t[]>(kSize);
    for (std::size_t i = 0; i < kSize; i += 4096)
        block[i] = static_cast<std::uint8_t>(i / 4096);
    {
        FaultAhead ahead(block.get(), kSize, false);
        for (std::size_t i = 1; i < kSize; i += 4096)
            block[i] = 0xA5;
    } // finished by its destructor
    for (std::size_t i = 0; i < kSize; i += 4096) {
        ASSERT_EQ(block[i], static_cast<std::uint8_t>(i / 4096)) << i;
        ASSERT_EQ(block[i + 1], 0xA5) << i;
    }
}

TEST(FaultAhead, AHeapRoomIsGivenBackOnceWhetherAskedOrDestroyed) {
    // Sizes the heap serves from its own memory and one it maps on its own;
    // the helpers may still be at a room when it is given back.
    for (const std::size_t size : {std::size_t{0}, std::size_t{100}, std::size_t{3} << 20, std::size_t{40} << 20}) {
        HeapRoom asked(size);
        asked.GiveBack();
        asked.GiveBack(); // a second time does nothing
        { HeapRoom destroyed(size); }
        // What comes after a room given back is the caller's as any memory.
        const auto after = std::make_unique<char[]>(size + 1);
        std::memset(after.get(), 0x5A, size + 1);
    }
}

TEST(FaultAhead, AnAbandonedBlockKeepsItsBytesAndIsTheCallersAtOnce) {
    constexpr std::size_t kSize = std::size_t{8} << 20;
    const auto block = std::make_unique<std::uint8_t[]>(kSize);
    for (std::size_t i = 0; i < kSize; i += 4096)
        block[i] = static_cast<std::uint8_t>(i / 4096);
    FaultAhead ahead(block.get(), kSize, false);
    ahead.Abandon();
    ahead.Abandon(); // a second time does nothing
    for (std::size_t i = 0; i < kSize; i += 4096) {
        ASSERT_EQ(block[i], static_cast<std::uint8_t>(i / 4096)) << i;
        block[i + 1] = 0xA5;
    }
}
