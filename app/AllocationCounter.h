#pragma once
#include <cstdint>

// Counts the heap allocations of the process: AllocationCounter.cpp replaces global operator new.
// Only the game binary and the benchmarks link it (the tests keep the ordinary allocator), so code
// in the app library that wants the count receives this function from main.
namespace app {
uint64_t AllocationCount();
}
