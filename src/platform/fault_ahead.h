#pragma once
// Memory the process has never touched costs a page fault per page on its
// first write, which the system pays for in the writing thread. A block that
// is about to be filled (the next chunk of a pool that is growing fast, a
// large buffer) can have its pages faulted in ahead, on two helper threads,
// while the caller works on the memory it already has; when the caller needs
// the block it faults whatever pages the helpers have not reached yet itself
// and waits only for the few they are at that moment. The helpers share the
// machine with the caller: on a machine without a spare core the work only
// moves between threads.

#include <cstddef>
#include <memory>

class FaultAhead {
public:
    // Starts faulting in the pages of the block on the helper threads. A
    // fresh block's bytes are not the caller's until Finish: each page gets
    // one zero byte written at its start (the block must be fresh memory
    // whose contents do not matter yet). Otherwise the system is asked to
    // make the pages present, their bytes left as they are, so that the
    // caller may write the block meanwhile (where the system has no such
    // request, the pages fault on their first write as before).
    FaultAhead(void* data, std::size_t size, bool fresh = true);
    FaultAhead(const FaultAhead&) = delete;
    FaultAhead& operator=(const FaultAhead&) = delete;
    // Finishes first.
    ~FaultAhead();

    // Faults in the pages no one has taken yet and waits for the helpers to
    // leave the block: afterwards the block is the caller's alone.
    void Finish();

    // Leaves the pages no one has taken yet as they are and waits for the
    // helpers to leave the block: afterwards the block is the caller's
    // alone, some of its pages perhaps still to fault on their first write.
    void Abandon();

    struct Job;

private:
    std::shared_ptr<Job> m_job;
};

// Room on the heap for a burst of allocations that is about to come (a
// clipper's edges and output points): a block taken from the heap now and
// faulted in ahead on the helper threads, given back just before the burst,
// so that the burst takes pages that are present instead of growing the heap
// into fresh ones (the heap hands its top back to the system when much of it
// is freed at once, as between two large edits). A block the heap maps on
// its own (the first of its size) is given back to the system as it is
// freed; the heap serves the next one of its size from its own memory.
class HeapRoom {
public:
    explicit HeapRoom(std::size_t size);
    HeapRoom(const HeapRoom&) = delete;
    HeapRoom& operator=(const HeapRoom&) = delete;
    // Gives the block back first.
    ~HeapRoom();

    // Stops the helpers faulting the block in, waits for them to leave it
    // and gives it back to the heap.
    void GiveBack();

private:
    std::unique_ptr<char[]> m_block;
    std::unique_ptr<FaultAhead> m_ahead;
};
