#include "engine/storage/DataDirectory.h"

#include <cstdlib>
#include <optional>
#include <system_error>

namespace engine {

namespace {
std::optional<std::filesystem::path>& Chosen() {
  static std::optional<std::filesystem::path> chosen;
  return chosen;
}

const char* NonEmptyEnv(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}
}  // namespace

void DataDirectory::Set(std::filesystem::path path) {
  if (path.empty())
    Chosen().reset();
  else
    Chosen() = std::move(path);
}

std::filesystem::path DataDirectory::Get() {
  if (Chosen()) return *Chosen();
  // The base directory convention ignores relative values of XDG_DATA_HOME.
  if (const char* xdg = NonEmptyEnv("XDG_DATA_HOME"); xdg && std::filesystem::path(xdg).is_absolute())
    return std::filesystem::path(xdg) / "tilerescue";
  if (const char* home = NonEmptyEnv("HOME")) return std::filesystem::path(home) / ".local" / "share" / "tilerescue";
  return std::filesystem::path(".") / "tilerescue-data";
}

bool DataDirectory::EnsureExists(std::string& error) {
  const std::filesystem::path dir = Get();
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) return true;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  if (!std::filesystem::is_directory(dir, ec)) {
    error = "not a directory";
    return false;
  }
  return true;
}

}  // namespace engine
