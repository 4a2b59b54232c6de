#include "engine/storage/SignalFlush.h"

#include "engine/core/Log.h"
#include "engine/storage/StorageWriter.h"

#if TR_STORAGE_THREADS
#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <thread>
#endif

namespace engine {

#if !TR_STORAGE_THREADS

void SignalFlush::Install(std::function<void()>) {}

#else

void SignalFlush::Install(std::function<void()> lastly) {
  static bool installed = false;
  if (installed) return;
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  // Threads started later (the writer's, the platform's) inherit the mask, so the signals come
  // only to sigwait below, never interrupting a thread halfway through a save.
  if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return;
  try {
    std::thread([set, lastly = std::move(lastly)] {
      int sig = 0;
      while (sigwait(&set, &sig) != 0) {
      }
      StorageWriter::Shared().WaitUntilWritten();
      if (lastly) lastly();
      Log::FlushKept();  // what the frame under way has logged so far
      std::signal(sig, SIG_DFL);
      pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
      std::raise(sig);  // to this thread, which now takes the default action: the end
      _exit(128 + sig);
    }).detach();
    installed = true;
  } catch (const std::exception&) {
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);  // no thread: the signals act as they always did
  }
}

#endif

}  // namespace engine
