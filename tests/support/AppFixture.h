#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

// A fresh folder for one test that runs the game binary: `work` for its scripts and output, `data`
// (inside it) for its data directory. Kept when the test fails, to look at.
class AppFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tilerescue-app-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    work = pattern;
    data = work / "data";
    std::filesystem::create_directories(data);
  }
  void TearDown() override {
    if (!HasFailure()) std::filesystem::remove_all(work);
  }
  void Write(const std::filesystem::path& path, const std::string& bytes) const {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // `text` as a script file in `work`; its path.
  std::filesystem::path Script(const std::string& text, const std::string& name = "script") const {
    Write(work / name, text);
    return work / name;
  }

  std::filesystem::path work, data;
};
