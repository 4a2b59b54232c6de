#pragma once
#include <cstddef>
#include <functional>

namespace engine {

// Runs jobs 0 .. count - 1 side by side: on the calling thread and up to `maxThreads` - 1 helper
// threads (fewer on a machine with fewer cores), each taking the next job not yet taken, so the
// jobs are best listed longest first. Returns once every job has run. Where threads are not to be
// had (the browser build), they run one after another on the calling thread.
class ParallelJobs {
 public:
  static void Run(size_t count, unsigned maxThreads, const std::function<void(size_t)>& job);
};

}  // namespace engine
