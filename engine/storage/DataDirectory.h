#pragma once
#include <filesystem>
#include <string>

namespace engine {

// Where the game keeps its files (preferences, saved data, analytics). Nothing is created until
// the first write. The stores notice a change of place and reload from the new one on their next
// access.
class DataDirectory {
 public:
  // An empty path goes back to the default. Forgets an earlier CheckWritable verdict. Waits for
  // the writes handed over for the old place.
  static void Set(std::filesystem::path path);
  // The chosen place, else $XDG_DATA_HOME/tilerescue, else $HOME/.local/share/tilerescue, else
  // ./tilerescue-data. The default is made again only when those variables change, since the
  // stores ask at every access; the reference holds until the next Set or Get.
  static const std::filesystem::path& Get();
  // Creates the directory (and its parents) if missing. On failure returns false and fills `error`.
  static bool EnsureExists(std::string& error);
  // The same for any folder; safe on any thread (it reads nothing of the chosen place).
  static bool EnsureFolder(const std::filesystem::path& dir, std::string& error);

  // Tries, once at start-up, to create and remove a file in the directory. When that fails the
  // reason is kept, every later write is skipped without a word (the caller says it once), and
  // false is returned with `why` filled.
  static bool CheckWritable(std::string& why);
  // Why writes are skipped in this run; empty while they are not.
  static const std::string& WritesRefused();

  // The temporary name of a file being written: "." + `fileName` + "." + six letters or digits.
  static std::string TemporaryPattern(const std::string& fileName);
  // Removes what writes of `fileName` interrupted by a crash left behind (that pattern only).
  static void RemoveLeftovers(const std::string& fileName);
};

}  // namespace engine
