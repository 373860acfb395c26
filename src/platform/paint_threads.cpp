/*
 * Shares numbered pieces of work between the calling thread and a pool of helpers that sleep
 * between jobs. Run posts a job that lives on its own stack, works on it too, and returns once the
 * last helper has left it. Indices are handed out by an atomic counter, while the posting, joining
 * and leaving of a job go through the pool's mutex. With a thread count of 1 the public functions
 * run everything inline and the pool is not touched.
 */
#include "platform/paint_threads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kMaxThreads = 64;

int SettingFromEnvironment() {
    const char* value = std::getenv("ORVOCAD_PAINT_THREADS");
    if (value != nullptr) {
        const std::string text(value);
        // Two digits at most, so stoi cannot overflow. "0" and "80" pass here but fail the range
        // test and fall back to the cores.
        if (!text.empty() && text.size() <= 2 && text.find_first_not_of("0123456789") == std::string::npos) {
            const int n = std::stoi(text);
            if (n >= 1 && n <= kMaxThreads) return n;
        }
    }
    // May be 0 when the number is unknown; the clamp makes that 1.
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(cores), 1, kMaxThreads);
}

std::atomic<int> g_override{0};

// One job handed to the pool: indices are taken one at a time from `next`.
struct Job {
    const std::function<void(std::size_t)>* work = nullptr;
    std::size_t count = 0;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::mutex errorMutex;
    std::exception_ptr error;

    void RunIndices() {
        for (;;) {
            // The atomic add alone gives an index to one thread, so relaxed order is enough. The
            // counter runs past count, once for each thread that finds nothing left.
            const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= count) return;
            try {
                (*work)(i);
            } catch (...) {
                std::lock_guard<std::mutex> lock(errorMutex);
                if (!error) error = std::current_exception();
            }
            done.fetch_add(1, std::memory_order_acq_rel);
        }
    }
};

class PaintPool {
public:
    ~PaintPool() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (std::thread& t : m_threads)
            t.join();
    }

    // first, when given, runs on the calling thread before it takes indices.
    void Run(std::size_t count, const std::function<void(std::size_t)>& work, int threads,
             const std::function<void()>* first = nullptr) {
        if (count == 0) return;
        Job job;
        job.work = &work;
        job.count = count;
        // The caller takes indices as well, so 8 threads and 3 indices need min(7, 2) = 2 helpers.
        // With first, the caller starts out busy and even a single index deserves a helper: 2
        // threads and 1 index give min(1, 1) = 1.
        const std::size_t helpers = std::min<std::size_t>(static_cast<std::size_t>(std::max(threads, 1) - 1),
                                                          first != nullptr ? count : count - 1);
        if (helpers > 0) {
            Grow(helpers);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_job = &job;
            m_helpersWanted = helpers;
            // The new number marks this as a job the sleeping helpers have not served yet.
            ++m_generation;
        }
        if (helpers > 0) m_wake.notify_all();
        std::exception_ptr firstError;
        if (first != nullptr) {
            try {
                (*first)();
            } catch (...) {
                firstError = std::current_exception();
            }
        }
        job.RunIndices();
        if (helpers > 0) {
            std::unique_lock<std::mutex> lock(m_mutex);
            // No helper may still hold the job when it goes out of scope.
            m_helpersWanted = 0;
            // Zeroing the wanted count turns away helpers that wake late, so the wait covers just
            // those already inside. The indices are used up by now, so these finish their current
            // one and leave.
            m_finished.wait(lock, [&] { return m_helpersInJob == 0; });
            m_job = nullptr;
        }
        // The helpers are gone, so the job's error can be read without its mutex.
        if (firstError) std::rethrow_exception(firstError);
        if (job.error) std::rethrow_exception(job.error);
    }

private:
    void Grow(std::size_t wanted) {
        while (m_threads.size() < wanted)
            m_threads.emplace_back([this] { Loop(); });
    }

    void Loop() {
        std::uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            // A helper joins a job at most once, since it remembers the generation. A fresh thread
            // starts from 0 and would take an old generation for a new one; the wanted count of 0
            // between jobs keeps it asleep.
            m_wake.wait(lock, [&] { return m_stopping || (m_generation != seen && m_helpersWanted > 0); });
            if (m_stopping) return;
            seen = m_generation;
            --m_helpersWanted;
            ++m_helpersInJob;
            Job* job = m_job;
            lock.unlock();
            job->RunIndices();
            lock.lock();
            if (--m_helpersInJob == 0) m_finished.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    std::vector<std::thread> m_threads;
    Job* m_job = nullptr;
    std::size_t m_helpersWanted = 0;
    std::size_t m_helpersInJob = 0;
    std::uint64_t m_generation = 0;
    bool m_stopping = false;
};

PaintPool& Pool() {
    static PaintPool pool;
    return pool;
}

} // namespace

int PaintThreadCount() {
    const int forced = g_override.load(std::memory_order_relaxed);
    if (forced > 0) return forced;
    static const int setting = SettingFromEnvironment();
    return setting;
}

void SetPaintThreadCount(int count) {
    // A negative count becomes 0 and so removes the override; 100 becomes 64.
    g_override.store(std::clamp(count, 0, kMaxThreads), std::memory_order_relaxed);
}

void RunOnPaintThreads(std::size_t count, const std::function<void(std::size_t)>& job) {
    const int threads = PaintThreadCount();
    if (threads <= 1 || count <= 1) {
        std::exception_ptr error;
        for (std::size_t i = 0; i < count; ++i) {
            try {
                job(i);
            } catch (...) {
                if (!error) error = std::current_exception();
            }
        }
        if (error) std::rethrow_exception(error);
        return;
    }
    Pool().Run(count, job, threads);
}

void RunBeside(const std::function<void()>& beside, const std::function<void()>& here) {
    if (PaintThreadCount() <= 1) {
        std::exception_ptr error;
        try {
            beside();
        } catch (...) {
            error = std::current_exception();
        }
        here(); // here's exception, if any, goes first
        if (error) std::rethrow_exception(error);
        return;
    }
    // The beside call is a job of one index. The caller runs here first and then asks for that
    // index itself, so beside still runs if no helper took it.
    const std::function<void(std::size_t)> work = [&beside](std::size_t) { beside(); };
    Pool().Run(1, work, 2, &here);
}
