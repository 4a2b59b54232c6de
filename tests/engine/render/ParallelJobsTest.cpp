#include "engine/render/ParallelJobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

// Every job runs once, whatever the number of jobs and threads, and all have run on return.
TEST(ParallelJobs, RunsEveryJobOnceBeforeReturning) {
  const std::pair<size_t, unsigned> cases[] = {{0, 8}, {1, 8}, {3, 1}, {100, 8}, {5, 0}};
  for (auto [count, threads] : cases) {
    SCOPED_TRACE(std::to_string(count) + " jobs on up to " + std::to_string(threads) + " threads");
    std::vector<std::atomic<int>> runs(count);
    engine::ParallelJobs::Run(count, threads, [&](size_t i) { runs[i].fetch_add(1); });
    for (size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 1) << "job " << i;
  }
}

}  // namespace
