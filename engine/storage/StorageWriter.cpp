/*
 * Runs write jobs in the background and brings their outcomes back to the caller. Submit() queues
 * a job, Run() takes jobs one by one and performs them unlocked, and each result waits in
 * `finished_` until Submit(), Collect() or Flush() reports it, so `done` never runs on the
 * writer's thread. One mutex guards the queue, `busy_`, `stopping_` and `finished_`; one condition
 * variable serves both the writer and those waiting for it.
 */
#include "engine/storage/StorageWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "engine/storage/DataDirectory.h"
#include "engine/storage/StorageFile.h"

namespace engine {

namespace {

bool AppendLine(const std::filesystem::path& target, const std::string& bytes, std::string& error) {
  std::FILE* f = std::fopen(target.c_str(), "ab");
  if (!f) {
    error = std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (!ok) error = std::strerror(errno);
  // Buffered bytes may reach the system only at close, so a full disk can show up here first.
  if (std::fclose(f) != 0 && ok) {
    error = std::strerror(errno);
    ok = false;
  }
  return ok;
}

bool WriteToDisk(const StorageWriter::Job& job, const std::string& bytes, std::string& error) {
  const std::filesystem::path dir = job.target.parent_path();
  if (!dir.empty() && !DataDirectory::EnsureFolder(dir, error)) return false;
  if (job.kind == StorageWriter::Job::Kind::Append) return AppendLine(job.target, bytes, error);
  return StorageFile::WriteAtomically(job.target, bytes, error);
}

}  // namespace

StorageWriter::StorageWriter(bool threaded, WriteStep step)
    : threaded_(threaded), step_(step ? std::move(step) : WriteStep(WriteToDisk)) {}

// Run() empties the queue before it returns, so queued jobs are still written; outcomes left
// uncollected are not reported.
StorageWriter::~StorageWriter() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

StorageWriter& StorageWriter::Shared() {
  static StorageWriter writer;
  return writer;
}

StorageWriter::Finished StorageWriter::Write(Job& job) {
  Finished f;
  f.done = std::move(job.done);
  try {
    const std::string bytes = job.bytes ? job.bytes(f.note) : std::string();
    // Report() tells failure by the error text alone, so a failed step must not leave it empty.
    if (!step_(job, bytes, f.error) && f.error.empty()) f.error = "the write failed";
  } catch (const std::exception& e) {
    f.error = e.what();
  }
  return f;
}

void StorageWriter::Submit(Job job) {
  if (threaded_) {
    Collect();
    bool wake = false;
    if (Enqueue(job, wake)) {
      if (wake) changed_.notify_all();
      return;
    }
  }
  // Reached without threading or when no thread could start; Enqueue has then not moved the job,
  // and nothing older is queued.
  std::vector<Finished> now{Write(job)};
  Report(now);
}

bool StorageWriter::Enqueue(Job& job, bool& wake) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A writer that is busy or has work queued looks at the queue again by itself: only an idle
  // one needs waking (which costs a system call on the frame).
  wake = queue_.empty() && !busy_;
  if (!thread_.joinable()) {
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      return false;  // no thread to be had: written at once rather than lost
    }
  }
  if (job.kind == Job::Kind::Replace)
    for (Job& older : queue_)
      if (older.kind == Job::Kind::Replace && older.target == job.target) {
        // The newer job takes the older one's place, and the older `done` is never called. A job
        // being written has left the queue, so it is not touched.
        older = std::move(job);
        return true;
      }
  queue_.push_back(std::move(job));
  return true;
}

void StorageWriter::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and everything is written
    Job job = std::move(queue_.front());
    queue_.pop_front();
    // Set under the same lock as the pop, so no waiter sees an empty queue while this job is still
    // unwritten.
    busy_ = true;
    lock.unlock();
    Finished f = Write(job);
    lock.lock();
    // Stored before `busy_` drops, so a Flush() that wakes finds this outcome.
    finished_.push_back(std::move(f));
    busy_ = false;
    changed_.notify_all();
  }
}

bool StorageWriter::Report(std::vector<Finished>& finished) {
  bool ok = true;
  for (Finished& f : finished) {
    ok = ok && f.error.empty();
    // Called with the mutex free, so a callback may submit again.
    if (f.done) f.done(f.error, f.note);
  }
  // Remembers failures that Submit() already collected, so the next Flush() still returns false
  // for them, once.
  failedSinceFlush_ = failedSinceFlush_ || !ok;
  return ok;
}

bool StorageWriter::Collect() {
  std::vector<Finished> finished;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finished.swap(finished_);
  }
  return Report(finished);
}

void StorageWriter::WaitUntilWritten() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

bool StorageWriter::Flush() {
  WaitUntilWritten();
  Collect();
  const bool ok = !failedSinceFlush_;
  failedSinceFlush_ = false;
  return ok;
}

size_t StorageWriter::Pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.size() + (busy_ ? 1 : 0);
}

}  // namespace engine
