#include "platform/fault_ahead.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <new>
#include <thread>

#include <sys/mman.h>
#include <unistd.h>

struct FaultAhead::Job {
    char* data;
    bool fresh;
    std::size_t pages;
    std::atomic<std::size_t> next{0}; // the first page no one has taken
    std::atomic<std::size_t> done{0}; // pages faulted in

    Job(void* block, std::size_t size, bool freshBlock)
        : data(static_cast<char*>(block)), fresh(freshBlock), pages(0) {
        const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(data) / PageBytes();
        const std::uintptr_t last = (reinterpret_cast<std::uintptr_t>(data) + size - 1) / PageBytes();
        pages = size == 0 ? 0 : static_cast<std::size_t>(last - first + 1);
    }

    static std::size_t PageBytes() {
        static const std::size_t bytes = [] {
            const long page = ::sysconf(_SC_PAGESIZE);
            return page > 0 ? static_cast<std::size_t>(page) : std::size_t{4096};
        }();
        return bytes;
    }

    // A byte of page i: the block's first for the first page, else the page's first.
    char* PageByte(std::size_t i) const {
        if (i == 0) return data;
        const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(data) / PageBytes() * PageBytes();
        return reinterpret_cast<char*>(start + i * PageBytes());
    }

    // Pages from up to to made present and writable, their bytes as they are.
    void Populate(std::size_t from, std::size_t to) const {
#if defined(MADV_POPULATE_WRITE)
        const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(data) / PageBytes() * PageBytes();
        ::madvise(reinterpret_cast<void*>(start + from * PageBytes()), (to - from) * PageBytes(),
                  MADV_POPULATE_WRITE);
#else
        (void)from;
        (void)to;
#endif
    }

    // Faults in the pages not yet taken, a batch at a time, until none is left.
    void Work() {
        constexpr std::size_t kBatch = 16;
        for (;;) {
            const std::size_t from = next.fetch_add(kBatch, std::memory_order_relaxed);
            if (from >= pages) return;
            const std::size_t to = std::min(from + kBatch, pages);
            if (fresh) {
                for (std::size_t i = from; i < to; ++i)
                    *static_cast<volatile char*>(PageByte(i)) = 0;
            } else {
                Populate(from, to);
            }
            done.fetch_add(to - from, std::memory_order_release);
        }
    }
};

namespace {
// The helper threads and their queue, made with the first block and never
// destroyed, so that a block may still be finished while the program exits.
// Faulting a page costs the system more than a thread filling it takes to
// write it, so two threads share the work.
constexpr int kHelperThreads = 2;

struct Helper {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<FaultAhead::Job>> queue;

    Helper() {
        for (int i = 0; i < kHelperThreads; ++i)
            std::thread([this] { Run(); }).detach();
    }

    // Each thread works on the oldest block that has pages left, so that
    // both share a block its owner is about to need.
    void Run() {
        for (;;) {
            std::shared_ptr<FaultAhead::Job> job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return !queue.empty(); });
                job = queue.front();
            }
            job->Work();
            std::lock_guard lock(mutex);
            if (!queue.empty() && queue.front() == job) queue.pop_front();
        }
    }

    void Add(std::shared_ptr<FaultAhead::Job> job) {
        {
            std::lock_guard lock(mutex);
            queue.push_back(std::move(job));
        }
        wake.notify_all();
    }
};

Helper& TheHelper() {
    static Helper* helper = new Helper;
    return *helper;
}
} // namespace

FaultAhead::FaultAhead(void* data, std::size_t size, bool fresh)
    : m_job(std::make_shared<Job>(data, size, fresh)) {
    if (m_job->pages != 0) TheHelper().Add(m_job);
}

FaultAhead::~FaultAhead() {
    Finish();
}

void FaultAhead::Finish() {
    if (!m_job) return;
    m_job->Work();
    while (m_job->done.load(std::memory_order_acquire) < m_job->pages)
        std::this_thread::yield();
    m_job.reset();
}

void FaultAhead::Abandon() {
    if (!m_job) return;
    const std::size_t taken = std::min(m_job->next.exchange(m_job->pages, std::memory_order_relaxed), m_job->pages);
    while (m_job->done.load(std::memory_order_acquire) < taken)
        std::this_thread::yield();
    m_job.reset();
}

HeapRoom::HeapRoom(std::size_t size) {
    if (size == 0) return;
    m_block.reset(new (std::nothrow) char[size]); // no room, no harm
    if (!m_block) return;
    // Made present by the system in batches, which costs it less than a
    // fault per page.
    m_ahead = std::make_unique<FaultAhead>(m_block.get(), size, false);
}

HeapRoom::~HeapRoom() {
    GiveBack();
}

void HeapRoom::GiveBack() {
    // The pages the helpers have not reached fault as the burst meets them,
    // not here; the first block of its size goes back to the system anyway.
    if (m_ahead) m_ahead->Abandon();
    m_ahead.reset();
    m_block.reset();
}
