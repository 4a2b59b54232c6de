#pragma once
#include <string>

namespace engine {

// Small integer settings and counters, kept in `preferences.json` in the data directory as one
// JSON object of key -> integer.
//
// Like a phone's preference store, SetInt / DeleteKey / DeleteAll change only memory; Save()
// writes everything at once (atomically, off the frame). The file is read on first access, and
// again after Reload() or when the data directory changes (unsaved changes are then dropped). A
// value that is not an integer is dropped with a warning; see StorageFile for how a damaged file
// is kept and how writes are made. Used from the main thread only.
class PreferenceStore {
 public:
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Hands the values to the writer; false when this run cannot write the file (StorageFile::Write).
  // Memory keeps the values either way.
  static bool Save();
  // Drops what is in memory and reads the file again, as a relaunch would (saves handed over
  // before are written first).
  static void Reload();
};

}  // namespace engine
