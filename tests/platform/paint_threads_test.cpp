#include "platform/paint_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

class PaintThreadsTest : public testing::Test {
protected:
    void TearDown() override { SetPaintThreadCount(0); }
};

TEST_F(PaintThreadsTest, EveryIndexRunsOnceWhateverTheThreads) {
    for (int threads : {1, 2, 7}) {
        SetPaintThreadCount(threads);
        EXPECT_EQ(PaintThreadCount(), threads);
        for (std::size_t count : {0u, 1u, 3u, 100u}) {
            std::vector<std::atomic<int>> runs(count);
            RunOnPaintThreads(count, [&](std::size_t i) { runs[i].fetch_add(1); });
            for (std::size_t i = 0; i < count; ++i)
                EXPECT_EQ(runs[i].load(), 1) << threads << " threads, index " << i << " of " << count;
        }
    }
}

TEST_F(PaintThreadsTest, AThrownJobIsThrownAgainAfterTheRestRan) {
    for (int threads : {1, 4}) {
        SetPaintThreadCount(threads);
        std::atomic<int> ran{0};
        EXPECT_THROW(RunOnPaintThreads(20,
                                       [&](std::size_t i) {
                                           ran.fetch_add(1);
                                           if (i == 3) throw std::runtime_error("bad figure");
                                       }),
                     std::runtime_error);
        EXPECT_EQ(ran.load(), 20);
    }
}

TEST_F(PaintThreadsTest, BesideAndHereBothRunOnceHereOnTheCallingThread) {
    for (int threads : {1, 4}) {
        SetPaintThreadCount(threads);
        for (int round = 0; round < 50; ++round) {
            std::atomic<int> beside{0}, here{0};
            std::thread::id hereOn;
            RunBeside([&] { beside.fetch_add(1); },
                      [&] {
                          here.fetch_add(1);
                          hereOn = std::this_thread::get_id();
                      });
            EXPECT_EQ(beside.load(), 1) << threads;
            EXPECT_EQ(here.load(), 1) << threads;
            EXPECT_EQ(hereOn, std::this_thread::get_id()) << threads;
        }
    }
}

TEST_F(PaintThreadsTest, BesideAndHereRunBothWhenEitherThrowsAndHeresGoesFirst) {
    struct Thrown {
        int which;
    };
    for (int threads : {1, 4})
        for (int throws : {1, 2, 3}) { // 1: beside, 2: here, 3: both
            SetPaintThreadCount(threads);
            std::atomic<int> ran{0};
            int caught = 0;
            try {
                RunBeside(
                    [&] {
                        ran.fetch_add(1);
                        if (throws & 1) throw Thrown{1};
                    },
                    [&] {
                        ran.fetch_add(1);
                        if (throws & 2) throw Thrown{2};
                    });
            } catch (const Thrown& e) {
                caught = e.which;
            }
            EXPECT_EQ(ran.load(), 2) << threads << " threads, throws " << throws;
            EXPECT_EQ(caught, throws == 1 ? 1 : 2) << threads << " threads, throws " << throws;
        }
}

TEST_F(PaintThreadsTest, TheCountStaysWithinItsBounds) {
    SetPaintThreadCount(500);
    EXPECT_EQ(PaintThreadCount(), 64);
    SetPaintThreadCount(0);
    EXPECT_GE(PaintThreadCount(), 1);
}

} // namespace
