/*
 * Damages a valid saved file at random, thousands of times, and checks that the stores load it,
 * save over it and then load again without a word in the log. Each test fills its store and saves;
 * Fuzz takes those bytes as the seed, and in each round writes a fresh mutation, reloads, lets the
 * test use and save the store, and reloads once more.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "TempDataDirectory.h"
#include "engine/core/Log.h"

using engine::LogCapture;
using engine::PreferenceStore;
using engine::SaveData;

namespace {

// Applies one to four edits, each placed by the length the earlier ones left. On empty bytes the
// position is 0, where inserting still works, while flipping and erasing are skipped. The cut
// keeps what lies before the position, so it drops at least one byte from a non-empty file.
std::string Mutate(std::string bytes, std::mt19937& rng) {
  const int edits = std::uniform_int_distribution<int>(1, 4)(rng);
  for (int e = 0; e < edits; ++e) {
    const size_t at = bytes.empty() ? 0 : std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(rng);
    const char byte = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
    static const char* const extremes[] = {"2147483647", "-2147483648", "2147483648", "-1", "1e309",
                                           "18446744073709551616", "-0", "0.5"};
    switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
      case 4: {  // deep nesting, the way a hostile file would try to exhaust the stack
        const size_t depth = std::uniform_int_distribution<size_t>(1, 100000)(rng);
        bytes.insert(at, std::string(depth, '[') + std::string(rng() % 2 ? depth : 0, ']'));
        break;
      }
      case 5: bytes.insert(at, extremes[rng() % std::size(extremes)]); break;
      case 0:
        if (!bytes.empty()) bytes[at] = static_cast<char>(bytes[at] ^ (1 << (rng() % 8)));
        break;
      case 1: bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), byte); break;
      case 2:
        if (!bytes.empty()) bytes.erase(at, 1);
        break;
      default: bytes.resize(at); break;
    }
  }
  return bytes;
}

class StorageFuzzTest : public TempDataDirectory {
 protected:
  // Set in the constructor because SetUp passes the flag on when it opens the directory.
  StorageFuzzTest() { inMemory = true; }

  // Whatever the bytes, loading neither throws nor crashes, and the next save is readable again.
  void Fuzz(const std::string& file, const std::function<void()>& reload, const std::function<void()>& useAndSave) {
    const std::string valid = ReadBytes(dir / file);
    // A fixed seed lets a reported iteration be replayed with the same standard library; another's
    // distributions may draw differently.
    std::mt19937 rng(20240611);
    for (int i = 0; i < 2000; ++i) {
      WriteBytes(file, Mutate(valid, rng));
      {
        LogCapture quiet;
        ASSERT_NO_THROW(reload()) << i;
        ASSERT_NO_THROW(useAndSave()) << i;
      }
      LogCapture log;
      reload();
      ASSERT_TRUE(log.lines.empty()) << "iteration " << i << ": " << log.lines[0].text;
      std::filesystem::remove(dir / (file + ".corrupt"));  // keeps the next free name cheap to find
    }
  }
};

TEST_F(StorageFuzzTest, PreferencesSurviveAnyBytes) {
  PreferenceStore::SetInt("coins", 1250);
  PreferenceStore::SetInt("level", -3);
  PreferenceStore::SetInt("sound \"on\" ü", 1);
  ASSERT_TRUE(PreferenceStore::Save());
  Fuzz("preferences.json", [] { PreferenceStore::Reload(); },
       [] {
         // The largest int gives 1073741824, the smallest -1073741823.
         PreferenceStore::SetInt("coins", PreferenceStore::GetInt("coins") / 2 + 1);  // any int, no overflow
         ASSERT_TRUE(PreferenceStore::Save());
       });
}

TEST_F(StorageFuzzTest, SaveDataSurvivesAnyBytes) {
  ASSERT_TRUE(SaveData::Save("level", 12));
  ASSERT_TRUE(SaveData::Save("music", true));
  ASSERT_TRUE(SaveData::Save("speed", 0.1f));
  ASSERT_TRUE(SaveData::Save("name", std::string("Ann \"the\" ✓")));
  Fuzz("savedata.json", [] { SaveData::Reload(); },
       [] {
         SaveData::Load("level", 0);
         // Asks for the float entry as a string: the mismatch must not throw.
         SaveData::Load("speed", std::string());
         ASSERT_TRUE(SaveData::Save("name", SaveData::Load("name", "x") + "!"));
       });
}

}  // namespace
