#include "engine/storage/SaveData.h"

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/storage/StorageFile.h"

namespace engine {

namespace {

// The values, which the writer's thread also turns into the file. Only the main thread changes
// them, under the lock, so it reads them without; the writer reads under the lock. Never freed,
// so that a write at exit still has them.
struct LatestValues {
  std::mutex mutex;
  std::map<std::string, SaveData::Value> values;
};

struct SaveDataState {
  StorageFile file{"savedata.json"};
  bool loaded = false;
  std::filesystem::path loadedFrom;
  LatestValues* latest = new LatestValues;
  std::map<std::string, SaveData::Value>& values = latest->values;
};

SaveDataState& Raw() {
  static SaveDataState state;
  return state;
}

const char* TypeName(const SaveData::Value& v) {
  switch (v.index()) {
    case 0: return "int";
    case 1: return "bool";
    case 2: return "float";
    default: return "string";
  }
}

nlohmann::json Entry(const SaveData::Value& v) {
  nlohmann::json value;
  if (auto* i = std::get_if<int>(&v)) {
    value = *i;
  } else if (auto* b = std::get_if<bool>(&v)) {
    value = *b;
  } else if (auto* f = std::get_if<float>(&v)) {
    if (std::isnan(*f))
      value = "NaN";
    else if (std::isinf(*f))
      value = *f > 0 ? "Infinity" : "-Infinity";
    else
      value = static_cast<double>(*f);  // exact; the double's shortest text reads back to it
  } else {
    value = std::get<std::string>(v);
  }
  return {{"type", TypeName(v)}, {"value", value}};
}

// Empty when the entry was read into `out`, else what is wrong with it.
std::string ReadEntry(const nlohmann::json& entry, SaveData::Value& out) {
  if (!entry.is_object()) return "is not an entry with a type and a value";
  auto type = entry.find("type");
  auto value = entry.find("value");
  if (type == entry.end() || !type->is_string() || value == entry.end())
    return "is not an entry with a type and a value";
  // Only what the game wrote is kept; anything else in an entry is damage.
  if (entry.size() != 2) return "has members other than its type and value";
  const std::string& name = type->get_ref<const std::string&>();
  if (name == "int") {
    int i = 0;
    if (!StorageFile::ToInt(*value, i)) return "is not a valid int";
    out = i;
  } else if (name == "bool") {
    if (!value->is_boolean()) return "is not a valid bool";
    out = value->get<bool>();
  } else if (name == "float") {
    if (value->is_number()) {
      const double d = value->get<double>();
      // Out of float's range the conversion would be undefined.
      if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return "is not a valid float";
      out = static_cast<float>(d);
    } else if (value->is_string() && *value == "NaN") {
      out = NAN;
    } else if (value->is_string() && *value == "Infinity") {
      out = INFINITY;
    } else if (value->is_string() && *value == "-Infinity") {
      out = -INFINITY;
    } else {
      return "is not a valid float";
    }
  } else if (name == "string") {
    if (!value->is_string()) return "is not a valid string";
    out = value->get<std::string>();
  } else {
    return "has an unknown type";
  }
  return {};
}

void ReadFromFile(SaveDataState& s) {
  std::map<std::string, SaveData::Value> read;
  s.loaded = true;
  s.loadedFrom = s.file.Path();
  // Reading waits for the writes handed over before, which read the values under the lock.
  s.file.Read([&read](const std::string& key, const nlohmann::json& entry) {
    SaveData::Value v;
    std::string problem = ReadEntry(entry, v);
    if (problem.empty()) read[key] = std::move(v);
    return problem;
  });
  std::lock_guard<std::mutex> lock(s.latest->mutex);
  s.values = std::move(read);
}

SaveDataState& State() {
  auto& s = Raw();
  if (!s.loaded || s.loadedFrom.native() != s.file.Path().native()) ReadFromFile(s);
  return s;
}

bool WriteAll(SaveDataState& s) {
  return s.file.Write([latest = s.latest] {
    nlohmann::json object = nlohmann::json::object();
    std::lock_guard<std::mutex> lock(latest->mutex);
    for (auto& [key, value] : latest->values) object[key] = Entry(value);
    return object;
  });
}

}  // namespace

const SaveData::Value* SaveData::Find(const std::string& key) {
  auto& values = State().values;
  auto it = values.find(key);
  return it == values.end() ? nullptr : &it->second;
}

bool SaveData::Store(const std::string& key, Value value) {
  auto& s = State();
  {
    std::lock_guard<std::mutex> lock(s.latest->mutex);
    s.values[key] = std::move(value);
  }
  return WriteAll(s);
}

void SaveData::WarnWrongType(const std::string& key, const Value& held, const Value& wanted) {
  auto named = [](const Value& v) { return std::string(v.index() == 0 ? "an " : "a ") + TypeName(v); };
  Log::Warning("SaveData: \"{0}\" holds {1}, not {2}; using the default", key, named(held), named(wanted));
}

bool SaveData::KeyExists(const std::string& key) { return State().values.count(key) > 0; }

bool SaveData::DeleteKey(const std::string& key) {
  auto& s = State();
  {
    std::lock_guard<std::mutex> lock(s.latest->mutex);
    if (s.values.erase(key) == 0) return true;
  }
  return WriteAll(s);
}

bool SaveData::DeleteFile() {
  auto& s = State();
  {
    std::lock_guard<std::mutex> lock(s.latest->mutex);
    s.values.clear();
  }
  return s.file.Remove();
}

void SaveData::Reload() { ReadFromFile(Raw()); }

}  // namespace engine
