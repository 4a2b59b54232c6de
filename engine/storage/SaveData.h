#pragma once
#include <concepts>
#include <string>
#include <variant>

namespace engine {

template <class T>
concept SaveDataValue =
    std::same_as<T, int> || std::same_as<T, bool> || std::same_as<T, float> || std::same_as<T, std::string>;

// Typed saved values (int, bool, float, string), kept in `savedata.json` in the data directory.
// Every change is handed to the writer at once and written off the frame (atomically; a value
// changed again before its write is written once). The file is one JSON object of key -> entry:
//
//   { "level": {"type": "int", "value": 3},     "sound": {"type": "bool", "value": true},
//     "speed": {"type": "float", "value": 0.5}, "name":  {"type": "string", "value": "Ann"} }
//
// A float is written as the exact double of its value, so it reads back bit for bit; a
// non-finite float is written as the text "NaN", "Infinity" or "-Infinity". An entry that does
// not read as one of these is dropped with a warning; see StorageFile for how a damaged file is
// kept. The file is read on first access, and again after Reload() or when the data directory
// changes. Used from the main thread only.
class SaveData {
 public:
  // The stored value, or `defaultValue` when the key is missing or holds another type (the
  // latter with a warning).
  template <class T>
    requires SaveDataValue<T>
  static T Load(const std::string& key, T defaultValue) {
    const Value* held = Find(key);
    if (!held) return defaultValue;
    if (const T* v = std::get_if<T>(held)) return *v;
    WarnWrongType(key, *held, Value(std::in_place_type<T>));
    return defaultValue;
  }
  static std::string Load(const std::string& key, const char* defaultValue) {
    return Load<std::string>(key, defaultValue ? defaultValue : "");
  }

  // Hands the change to the writer; false when this run cannot write the file (StorageFile::Write).
  // Memory keeps the value either way.
  template <class T>
    requires SaveDataValue<T>
  static bool Save(const std::string& key, const T& value) {
    return Store(key, Value(std::in_place_type<T>, value));
  }
  static bool Save(const std::string& key, const char* value) { return Save<std::string>(key, value ? value : ""); }

  static bool KeyExists(const std::string& key);
  static bool DeleteKey(const std::string& key);
  // Removes the file and everything in memory.
  static bool DeleteFile();
  // Drops what is in memory and reads the file again, as a relaunch would (saves handed over
  // before are written first).
  static void Reload();

  using Value = std::variant<int, bool, float, std::string>;

 private:
  static const Value* Find(const std::string& key);
  static bool Store(const std::string& key, Value value);
  static void WarnWrongType(const std::string& key, const Value& held, const Value& wanted);
};

}  // namespace engine
