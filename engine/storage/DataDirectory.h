#pragma once
#include <filesystem>
#include <string>

namespace engine {

// Where the game keeps its files (preferences, saved data, analytics). Nothing is created until
// the first write. The stores notice a change of place and reload from the new one on their next
// access.
class DataDirectory {
 public:
  // An empty path goes back to the default.
  static void Set(std::filesystem::path path);
  // The chosen place, else $XDG_DATA_HOME/tilerescue, else $HOME/.local/share/tilerescue, else
  // ./tilerescue-data.
  static std::filesystem::path Get();
  // Creates the directory (and its parents) if missing. On failure returns false and fills `error`.
  static bool EnsureExists(std::string& error);
};

}  // namespace engine
