/*
 * Hands out job indices from one shared atomic counter that the caller and its helper threads
 * drain together.
 */
#include "engine/render/ParallelJobs.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace engine {

void ParallelJobs::Run(size_t count, unsigned maxThreads, const std::function<void(size_t)>& job) {
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < count;) job(i);
  };
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  (void)maxThreads;
  work();
#else
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  // With 3 jobs, 8 cores and maxThreads 8 this is 3: two helpers plus the caller.
  const size_t threads = std::min<size_t>({count, cores, std::max(1u, maxThreads)});
  std::vector<std::thread> helpers;
  if (threads > 1) helpers.reserve(threads - 1);
  for (size_t i = 1; i < threads; ++i) helpers.emplace_back(work);
  work();
  // The helpers use this frame's counter by reference, so they must end before it goes.
  for (std::thread& t : helpers) t.join();
#endif
}

}  // namespace engine
