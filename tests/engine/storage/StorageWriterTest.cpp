#include "engine/storage/StorageWriter.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::StorageWriter;
using Kind = StorageWriter::Job::Kind;

// A disk that keeps what it is given and, when asked, holds the first write until released, so
// that a test can hand over more while it is busy.
struct TestDisk {
  std::mutex mutex;
  std::condition_variable changed;
  bool holdFirst = false;
  bool entered = false, released = false;
  std::vector<std::string> writes;  // "target=bytes"
  std::vector<std::thread::id> threads;
  std::string failOn;               // bytes whose write fails

  StorageWriter::WriteStep Step() {
    return [this](const StorageWriter::Job& job, const std::string& bytes, std::string& error) {
      std::unique_lock<std::mutex> lock(mutex);
      if (holdFirst && !entered) {
        entered = true;
        changed.notify_all();
        changed.wait(lock, [this] { return released; });
      }
      writes.push_back(job.target.string() + "=" + bytes);
      threads.push_back(std::this_thread::get_id());
      if (bytes == failOn) {
        error = "disk full";
        return false;
      }
      return true;
    };
  }
  void WaitUntilHolding() {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return entered; });
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mutex);
    released = true;
    changed.notify_all();
  }
};

StorageWriter::Job MakeJob(const char* target, std::string bytes, std::vector<std::string>* outcomes = nullptr,
                           Kind kind = Kind::Replace) {
  StorageWriter::Job job;
  job.kind = kind;
  job.target = target;
  job.bytes = [bytes](std::string&) { return bytes; };
  if (outcomes)
    job.done = [outcomes, bytes](const std::string& error, const std::string&) {
      outcomes->push_back(bytes + (error.empty() ? " written" : " failed: " + error));
    };
  return job;
}

// The first write of a file is on its way when the same file changes twice more and another file
// and two log lines come: the file is written once more, with its newest state; every log line is
// appended in order. Without threads everything is written at once, in order.
TEST(StorageWriterTest, AFileChangedAgainBeforeItsWriteIsWrittenOnceWithTheNewestState) {
  struct Case {
    bool threaded;
    std::vector<std::string> written;
  };
  const Case cases[] = {
      {true, {"a=1", "a=3", "b=x", "log=one", "log=two"}},
      {false, {"a=1", "a=2", "b=x", "log=one", "a=3", "log=two"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.threaded ? "threaded" : "at once");
    TestDisk disk;
    disk.holdFirst = c.threaded;
    StorageWriter writer(c.threaded, disk.Step());
    writer.Submit(MakeJob("a", "1"));
    if (c.threaded) disk.WaitUntilHolding();
    writer.Submit(MakeJob("a", "2"));
    writer.Submit(MakeJob("b", "x"));
    writer.Submit(MakeJob("log", "one", nullptr, Kind::Append));
    writer.Submit(MakeJob("a", "3"));
    writer.Submit(MakeJob("log", "two", nullptr, Kind::Append));
    if (c.threaded) {
      EXPECT_EQ(writer.Pending(), 5u);  // a on its way; a once more, b and both log lines waiting
      disk.Release();
    }
    EXPECT_TRUE(writer.Flush());
    EXPECT_EQ(writer.Pending(), 0u);
    EXPECT_EQ(disk.writes, c.written);
    for (std::thread::id id : disk.threads) EXPECT_EQ(id == std::this_thread::get_id(), !c.threaded);
  }
}

// Outcomes are told on the thread that collects them, only once, and a failure makes Flush false;
// a writer going away writes what it still holds.
TEST(StorageWriterTest, OutcomesAreToldOnTheMainThreadAndNothingPendingIsLost) {
  for (bool threaded : {true, false}) {
    SCOPED_TRACE(threaded ? "threaded" : "at once");
    TestDisk disk;
    disk.failOn = "bad";
    std::vector<std::string> outcomes;
    std::vector<std::thread::id> told;
    {
      StorageWriter writer(threaded, disk.Step());
      StorageWriter::Job job = MakeJob("a", "bad", &outcomes);
      auto done = job.done;
      job.done = [&told, done](const std::string& error, const std::string& note) {
        told.push_back(std::this_thread::get_id());
        done(error, note);
      };
      writer.Submit(std::move(job));
      EXPECT_FALSE(writer.Flush());
      EXPECT_TRUE(writer.Flush());  // told once
      writer.Submit(MakeJob("a", "good", &outcomes));
      EXPECT_TRUE(writer.Flush());
      writer.Submit(MakeJob("b", "last"));
    }
    EXPECT_EQ(outcomes, (std::vector<std::string>{"bad failed: disk full", "good written"}));
    EXPECT_EQ(told, std::vector<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(disk.writes.back(), "b=last");
  }
}

}  // namespace
