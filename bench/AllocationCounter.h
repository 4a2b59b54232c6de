#pragma once
#include <cstdint>

// Counts heap allocations made by the benchmark process (global operator new is replaced in
// AllocationCounter.cpp), so that a benchmark can report allocations per frame.
namespace bench_support {
uint64_t AllocationCount();
}
