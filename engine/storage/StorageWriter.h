#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The one seam between a threaded and a synchronous writer: no threads in a browser build without
// them, or when the build asks for saves at once (TR_SYNC_SAVES).
#if defined(TR_SYNC_SAVES) || (defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__))
#define TR_STORAGE_THREADS 0
#else
#define TR_STORAGE_THREADS 1
#endif

namespace engine {

// Writes the data directory's files off the frame. A store hands over a job: the target and a way
// to make its bytes from a copy of the store's values. A thread of the writer's own makes the bytes
// and writes them (a whole file through StorageFile::WriteAtomically: temporary file, sync,
// rename; or a line appended); a file handed over again before its write began is written once,
// with the newest state. Outcomes (a failure to warn about) are reported on the main thread, by
// Collect or Flush, so that logging stays on one thread.
//
// Without threads (TR_STORAGE_THREADS 0), every job is written at once inside Submit.
class StorageWriter {
 public:
  static constexpr bool kThreaded = TR_STORAGE_THREADS;

  struct Job {
    enum class Kind : unsigned char { Replace, Append };
    Kind kind = Kind::Replace;
    std::filesystem::path target;
    // Makes the bytes on the writer's thread, so it must own everything it reads. A note it
    // leaves (something to warn about) is reported with the outcome.
    std::function<std::string(std::string& note)> bytes;
    // Called on the main thread once the job is done: its error (empty when written) and note.
    // A job replaced by a newer one of the same file is never done.
    std::function<void(const std::string& error, const std::string& note)> done;
  };
  // Puts a job's bytes on disk; fills `error` on failure. The default creates the target's folder
  // and writes atomically (Replace) or appends (Append).
  using WriteStep = std::function<bool(const Job& job, const std::string& bytes, std::string& error)>;

  explicit StorageWriter(bool threaded = kThreaded, WriteStep step = {});
  // Writes what is pending, then stops; outcomes not collected by then are dropped.
  ~StorageWriter();
  StorageWriter(const StorageWriter&) = delete;
  StorageWriter& operator=(const StorageWriter&) = delete;

  // The writer of the game's stores.
  static StorageWriter& Shared();

  // Queues a job (writes it at once when not threaded). A Replace job for a file whose earlier
  // Replace job has not begun takes that job's place. Reports finished outcomes first.
  void Submit(Job job);
  // Reports the outcomes of the jobs done so far, without waiting; false when one failed.
  bool Collect();
  // Waits until every job submitted so far is written, then reports; false when a job done since
  // the last Flush failed (whether told here or earlier).
  bool Flush();
  // Waits like Flush but reports nothing: for a thread that is not the main one (a signal's).
  void WaitUntilWritten();
  // Jobs queued and not yet written.
  size_t Pending() const;

 private:
  struct Finished {
    std::function<void(const std::string&, const std::string&)> done;
    std::string error, note;
  };
  // False when no thread can be started; `wake` when the thread waits for work.
  bool Enqueue(Job& job, bool& wake);
  void Run();
  Finished Write(Job& job);
  bool Report(std::vector<Finished>& finished);

  const bool threaded_;
  WriteStep step_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> queue_;
  std::vector<Finished> finished_;
  bool busy_ = false;
  bool stopping_ = false;
  bool failedSinceFlush_ = false;  // the main thread's
  std::thread thread_;  // started with the first job
};

}  // namespace engine
