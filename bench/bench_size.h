#pragma once
// The sanitizer build runs each benchmark once only to show that it still
// builds and runs; there the large cases shrink a hundredfold.
constexpr int BenchSize(int n) {
#ifdef ORVO_BENCH_SMOKE
    return n / 100 > 0 ? n / 100 : 1;
#else
    return n;
#endif
}

// The iterations of a case that fixes its own count: one in the smoke run.
constexpr int BenchIterations(int n) {
#ifdef ORVO_BENCH_SMOKE
    return n > 1 ? 1 : n;
#else
    return n;
#endif
}
