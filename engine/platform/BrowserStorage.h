#pragma once
#include <filesystem>
#include <string>

namespace engine {

// The data directory of the browser build, kept in the browser's persistent storage
// (IndexedDB). The stores write their files as anywhere else (atomically, into the in-memory file
// system); after each completed write they call Changed(), which copies the changes through to
// persistent storage. Reading it back into memory at start is asynchronous: the game boots once
// Loaded() holds. A store that writes off the frame calls Changed() once its write is done.
//
// A browser that refuses persistent storage (a private window, no IndexedDB, the quota used up)
// is said once, as a warning and on the page, and the game plays on: only its progress is not
// kept. On native builds the files are the storage: Open makes Loaded() true, Changed does
// nothing.
class BrowserStorage {
 public:
  static void Open(const std::filesystem::path& dataDirectory);
  // Forgets what was opened and said, so that the next Open starts afresh (for tests: each
  // starts from a storage never opened).
  static void Close();
  static bool Loaded();
  // False once the browser refused to keep the files.
  static bool Persistent();
  static void Changed();

  // The page's answers (from the browser's callbacks).
  static void LoadFinished(bool ok, const std::string& why);
  static void SyncFailed(const std::string& why);
  // What the player is told, once, when progress cannot be kept.
  static constexpr const char* kNotKept = "Progress will not be kept in this browser";
};

}  // namespace engine
