#include "engine/services/Analytics.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/StorageWriter.h"

namespace engine {

namespace {
std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

// The last failure said, so that a run of the same failure in the same place is said once.
std::string& LastError() {
  static std::string lastError;
  return lastError;
}
}  // namespace

void Analytics::CustomEvent(const std::string& name) {
  Log::Info("analytics: {0}", name);
  Events().push_back(name);
  if (!DataDirectory::WritesRefused().empty()) return;  // said once at start-up
  StorageWriter::Job job;
  job.kind = StorageWriter::Job::Kind::Append;
  job.target = DataDirectory::Get() / "analytics.jsonl";
  // A name that is not valid UTF-8 still makes a valid line.
  job.bytes = [name](std::string&) {
    return nlohmann::json{{"event", name}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  };
  job.done = [path = job.target.string()](const std::string& error, const std::string&) {
    if (!error.empty() && path + error != LastError()) Log::Warning("analytics: cannot write {0} ({1})", path, error);
    LastError() = error.empty() ? std::string() : path + error;
  };
  StorageWriter::Shared().Submit(std::move(job));
}

const std::vector<std::string>& Analytics::Recorded() { return Events(); }

void Analytics::ClearRecorded() { Events().clear(); }

}  // namespace engine
