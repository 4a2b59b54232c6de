/*
 * Decides which folder the game's files go to and whether it can be written. One process-wide
 * state holds the chosen path, the cached default and the reason for refusing writes. Get prefers
 * the chosen path and otherwise rebuilds the default only when its environment has changed; Set
 * and a successful CheckWritable both clear the refusal.
 */
#include "engine/storage/DataDirectory.h"

#include "engine/storage/StorageWriter.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <system_error>
#include <vector>

namespace engine {

namespace {
struct DirectoryState {
  std::optional<std::filesystem::path> chosen;
  std::string writesRefused;
  // The default place and the environment it was made from.
  std::filesystem::path defaultPlace;
  // Copies of the values, with an empty string for a variable that is unset or empty, as
  // NonEmptyEnv treats both alike.
  std::string madeFromXdg, madeFromHome;
  bool defaultMade = false;
};

DirectoryState& State() {
  static DirectoryState state;
  return state;
}

const char* NonEmptyEnv(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}
}  // namespace

void DataDirectory::Set(std::filesystem::path path) {
  // Saves handed over for the old place go there, before anything reads from the new one.
  StorageWriter::Shared().Flush();
  if (path.empty())
    State().chosen.reset();
  else
    State().chosen = std::move(path);
  State().writesRefused.clear();
}

const std::filesystem::path& DataDirectory::Get() {
  auto& s = State();
  if (s.chosen) return *s.chosen;
  const char* xdg = NonEmptyEnv("XDG_DATA_HOME");
  const char* home = NonEmptyEnv("HOME");
  // defaultMade is tested too, because with both variables unset the empty copies would match
  // before any default had been built.
  if (s.defaultMade && s.madeFromXdg == (xdg ? xdg : "") && s.madeFromHome == (home ? home : ""))
    return s.defaultPlace;
  s.defaultMade = true;
  s.madeFromXdg = xdg ? xdg : "";
  s.madeFromHome = home ? home : "";
  // The base directory convention ignores relative values of XDG_DATA_HOME.
  if (xdg && std::filesystem::path(xdg).is_absolute())
    s.defaultPlace = std::filesystem::path(xdg) / "tilerescue";
  else if (home)
    s.defaultPlace = std::filesystem::path(home) / ".local" / "share" / "tilerescue";
  else
    s.defaultPlace = std::filesystem::path(".") / "tilerescue-data";
  return s.defaultPlace;
}

bool DataDirectory::EnsureExists(std::string& error) { return EnsureFolder(Get(), error); }

bool DataDirectory::EnsureFolder(const std::filesystem::path& dir, std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) return true;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  // Success depends on a directory being there, not just on the creation call reporting no error.
  if (!std::filesystem::is_directory(dir, ec)) {
    error = "not a directory";
    return false;
  }
  return true;
}

namespace {
constexpr const char* kProbeName = "tilerescue-probe";
constexpr size_t kUniqueLength = 6;  // mkstemp's XXXXXX
}  // namespace

std::string DataDirectory::TemporaryPattern(const std::string& fileName) {
  return "." + fileName + "." + std::string(kUniqueLength, 'X');
}

// Matches names by exact length, prefix and an alphanumeric ending: for "tilerescue-probe" the
// prefix takes 18 characters, so only names of 24 qualify. A folder that cannot be opened ends the
// loop at once, without a report.
void DataDirectory::RemoveLeftovers(const std::string& fileName) {
  const std::string prefix = "." + fileName + ".";
  std::error_code ec;
  std::filesystem::directory_iterator it(Get(), ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() != prefix.size() + kUniqueLength || name.compare(0, prefix.size(), prefix) != 0) continue;
    bool unique = true;
    for (size_t i = prefix.size(); i < name.size(); ++i)
      unique = unique && std::isalnum(static_cast<unsigned char>(name[i]));
    // Kept apart from ec, which steers the loop, so one file that cannot be removed does not stop
    // the scan.
    std::error_code ignored;
    if (unique && it->is_regular_file(ignored)) std::filesystem::remove(it->path(), ignored);
  }
}

bool DataDirectory::CheckWritable(std::string& why) {
  std::string error;
  if (EnsureExists(error)) {
    // Clears probes left by a run that ended between creating and unlinking its file.
    RemoveLeftovers(kProbeName);
    const std::string pattern = (Get() / TemporaryPattern(kProbeName)).string();
    // mkstemp writes the name it picked over the X's, so it needs a writable, null-terminated
    // buffer; unlink then uses that same name.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd >= 0) {
      ::close(fd);
      ::unlink(name.data());
      State().writesRefused.clear();
      return true;
    }
    error = std::strerror(errno);
  }
  why = error;
  // Kept for WritesRefused, which callers such as Analytics consult before handing over a write.
  State().writesRefused = error;
  return false;
}

const std::string& DataDirectory::WritesRefused() { return State().writesRefused; }

}  // namespace engine
