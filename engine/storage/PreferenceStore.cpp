/*
 * Each call except Reload() goes through State(), which compares the path of the last read with
 * the file's current path, so a changed data directory is noticed on the next access. Reading and
 * writing are left to one StorageFile, whose callbacks fill the map and turn a copy of it into
 * JSON. All state sits in one function-local static, touched without a lock.
 */
#include "engine/storage/PreferenceStore.h"

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/storage/StorageFile.h"

namespace engine {

namespace {

struct PreferenceState {
  StorageFile file{"preferences.json"};
  bool loaded = false;
  std::filesystem::path loadedFrom;
  std::map<std::string, int> values;
};

PreferenceState& Raw() {
  static PreferenceState state;
  return state;
}

void ReadFromFile(PreferenceState& s) {
  s.values.clear();
  // Set whatever the read brings, so a missing or unreadable file counts as loaded and is not
  // tried again on every access.
  s.loaded = true;
  s.loadedFrom = s.file.Path();
  s.file.Read([&s](const std::string& key, const nlohmann::json& value) -> std::string {
    int v = 0;
    if (!StorageFile::ToInt(value, v)) return value.is_number_integer() ? "is out of the integer range" : "is not an integer";
    s.values[key] = v;
    return {};
  });
}

// The store as read from the current data directory.
PreferenceState& State() {
  auto& s = Raw();
  if (!s.loaded || s.loadedFrom.native() != s.file.Path().native()) ReadFromFile(s);
  return s;
}

}  // namespace

int PreferenceStore::GetInt(const std::string& key, int defaultValue) {
  auto& values = State().values;
  auto it = values.find(key);
  return it == values.end() ? defaultValue : it->second;
}

void PreferenceStore::SetInt(const std::string& key, int value) { State().values[key] = value; }

bool PreferenceStore::HasKey(const std::string& key) { return State().values.count(key) > 0; }

void PreferenceStore::DeleteKey(const std::string& key) { State().values.erase(key); }

void PreferenceStore::DeleteAll() { State().values.clear(); }

bool PreferenceStore::Save() {
  auto& s = State();
  // The lambda owns a copy because it may run later on the writer's thread, while SetInt goes on
  // changing the map.
  return s.file.Write([values = s.values] {
    nlohmann::json object = nlohmann::json::object();
    for (auto& [key, value] : values) object[key] = value;
    return object;
  });
}

void PreferenceStore::Reload() { ReadFromFile(Raw()); }

}  // namespace engine
