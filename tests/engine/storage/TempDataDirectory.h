#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/storage/StorageWriter.h"
#include "support/TestDataDirectory.h"

// A fresh, empty data directory for one test; the stores read from it, and it is removed after.
class TempDataDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    data_.Open("test", inMemory);
    root = data_.root;
    dir = data_.dir;  // absent until the first write, as on a first launch
  }
  void TearDown() override { data_.Close(); }

  // The helpers below see and touch the files as they stand once the writes handed to the
  // writer are done, as the next launch would.
  static std::string ReadBytes(const std::filesystem::path& path) {
    engine::StorageWriter::Shared().Flush();
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void WriteBytes(const std::string& name, const std::string& bytes) const {
    engine::StorageWriter::Shared().Flush();
    std::filesystem::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary | std::ios::trunc) << bytes;
  }
  void RemoveDataDirectory() const {
    engine::StorageWriter::Shared().Flush();
    std::filesystem::remove_all(dir);
  }
  std::vector<std::string> FileNames() const {
    engine::StorageWriter::Shared().Flush();
    std::vector<std::string> names;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Memory-backed when the system has it, for tests that save thousands of times: syncing to a
  // disk would dominate their run time, and they are about reading, not durability.
  bool inMemory = false;
  std::filesystem::path root;
  std::filesystem::path dir;

 private:
  testing_support::TestDataDirectory data_;
};
