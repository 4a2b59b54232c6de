#pragma once
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/storage/DataDirectory.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/SaveData.h"

namespace testing_support {

// A data directory of one test's own: a fresh folder, set as the game's data directory with both
// stores read afresh from it; Close (or the end of this object) sets the one before again and
// removes the folder. Open in SetUp: when no folder can be made it throws, which ends the test
// before anything reaches the real data directory, however deep in a fixture's helpers it opened.
class TestDataDirectory {
 public:
  // `name` tags the folder. `inMemory`: on the memory disk where the system has one, for tests
  // that save thousands of times (they are about reading, not durability). `below`: the data
  // directory inside the folder, absent until the first write as on a first launch; "" for the
  // folder itself.
  void Open(const std::string& name, bool inMemory = false, const char* below = "data") {
    Close();
    std::error_code ec;
    const std::filesystem::path base = inMemory && std::filesystem::is_directory("/dev/shm", ec)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / ("tilerescue-" + name + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
      throw std::runtime_error("cannot make a test data directory " + pattern + ": " + std::strerror(errno));
    previous_ = engine::DataDirectory::Get();
    open_ = true;
    root = pattern;
    dir = *below ? root / below : root;
    engine::DataDirectory::Set(dir);
    engine::PreferenceStore::Reload();
    engine::SaveData::Reload();
  }
  void Close() {
    if (!open_) return;
    open_ = false;
    engine::DataDirectory::Set(previous_);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  ~TestDataDirectory() { Close(); }

  std::filesystem::path root;  // the test's folder
  std::filesystem::path dir;   // the data directory

 private:
  bool open_ = false;
  std::filesystem::path previous_;
};

}  // namespace testing_support
