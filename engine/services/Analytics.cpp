#include "engine/services/Analytics.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/storage/DataDirectory.h"

namespace engine {

namespace {
std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

// Returns an empty string on success, else what went wrong.
std::string Append(const std::string& name) {
  std::string error;
  if (!DataDirectory::EnsureExists(error)) return error;
  const auto path = DataDirectory::Get() / "analytics.jsonl";
  // A name that is not valid UTF-8 still makes a valid line.
  const std::string line =
      nlohmann::json{{"event", name}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::FILE* f = std::fopen(path.c_str(), "ab");
  if (!f) return std::strerror(errno);
  bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
  if (!ok) error = std::strerror(errno);
  if (std::fclose(f) != 0 && ok) error = std::strerror(errno);
  return error;
}
}  // namespace

void Analytics::CustomEvent(const std::string& name) {
  Log::Info("analytics: {0}", name);
  Events().push_back(name);
  if (!DataDirectory::WritesRefused().empty()) return;  // said once at start-up
  std::string error;
  try {
    error = Append(name);
  } catch (const std::exception& e) {
    error = e.what();
  }
  // A run of the same failure in the same place is said once.
  static std::string lastError;
  const std::string path = (DataDirectory::Get() / "analytics.jsonl").string();
  if (!error.empty() && path + error != lastError) Log::Warning("analytics: cannot write {0} ({1})", path, error);
  lastError = error.empty() ? std::string() : path + error;
}

const std::vector<std::string>& Analytics::Recorded() { return Events(); }

void Analytics::ClearRecorded() { Events().clear(); }

}  // namespace engine
