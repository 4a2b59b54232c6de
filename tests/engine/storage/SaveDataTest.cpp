/*
 * Checks a static key-value store for ints, floats, bools and strings that, unlike one with a
 * separate flush, persists with each Save or delete call. Reload discards what is in memory and
 * reads savedata.json again, so a Load after it shows what really reached the disk. A value keeps
 * its type, and a Load asking for another type gets the default and a warning. The file follows
 * the current data directory.
 */
#include "engine/storage/SaveData.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "TempDataDirectory.h"
#include "engine/core/Log.h"

using engine::SaveData;

namespace {

class SaveDataTest : public TempDataDirectory {};

TEST_F(SaveDataTest, EveryTypeSurvivesARelaunchExactly) {
  const int ints[] = {0, -1, INT_MIN, INT_MAX};
  // These are values that a short decimal form or plain JSON numbers tend to lose: negative zero,
  // the smallest subnormal, the extremes and the infinities.
  const float floats[] = {0.1f,    1.0f / 3.0f, -0.0f, 16777217.0f, FLT_MAX, -FLT_MAX, FLT_MIN, FLT_TRUE_MIN,
                          1e-30f, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
  // The explicit length 6 keeps the text after the embedded NUL, where a plain literal would end
  // at "nul".
  const std::string strings[] = {"", "plain", "say \"hi\" \\ / {0}", "line\nbreak\ttab", "Grüße 🎉 日本", std::string("nul\0in", 6)};

  for (size_t i = 0; i < std::size(ints); ++i) ASSERT_TRUE(SaveData::Save("i" + std::to_string(i), ints[i]));
  for (size_t i = 0; i < std::size(floats); ++i) ASSERT_TRUE(SaveData::Save("f" + std::to_string(i), floats[i]));
  for (size_t i = 0; i < std::size(strings); ++i) ASSERT_TRUE(SaveData::Save("s" + std::to_string(i), strings[i]));
  ASSERT_TRUE(SaveData::Save("nan", std::numeric_limits<float>::quiet_NaN()));
  ASSERT_TRUE(SaveData::Save("yes", true));
  ASSERT_TRUE(SaveData::Save("no", false));
  // A literal converts to bool more readily than to std::string, so this and the Load below make
  // sure it is kept as text.
  ASSERT_TRUE(SaveData::Save("literal", "text"));
  ASSERT_TRUE(SaveData::Save("key \"quoted\" ✓", 5));

  SaveData::Reload();
  for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(SaveData::Load("i" + std::to_string(i), 7), ints[i]);
  for (size_t i = 0; i < std::size(floats); ++i) {
    const float loaded = SaveData::Load("f" + std::to_string(i), 7.0f);
    // Comparing bits tells -0.0 from 0.0, which == treats as equal.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(loaded), std::bit_cast<std::uint32_t>(floats[i])) << floats[i];
  }
  for (size_t i = 0; i < std::size(strings); ++i) EXPECT_EQ(SaveData::Load("s" + std::to_string(i), std::string("?")), strings[i]);
  // NaN is unequal even to itself, so it cannot be compared with EXPECT_EQ.
  EXPECT_TRUE(std::isnan(SaveData::Load("nan", 0.0f)));
  // Each default is the opposite of the stored value, so falling back to it would fail.
  EXPECT_TRUE(SaveData::Load("yes", false));
  EXPECT_FALSE(SaveData::Load("no", true));
  EXPECT_EQ(SaveData::Load("literal", "default"), "text");
  EXPECT_EQ(SaveData::Load("key \"quoted\" ✓", 0), 5);
  EXPECT_EQ(FileNames(), std::vector<std::string>{"savedata.json"});
}

TEST_F(SaveDataTest, MissingKeyOrOtherTypeGivesTheDefault) {
  EXPECT_FALSE(SaveData::KeyExists("level"));
  EXPECT_EQ(SaveData::Load("level", 4), 4);
  EXPECT_EQ(SaveData::Load("name", "Ann"), "Ann");

  ASSERT_TRUE(SaveData::Save("level", 3));
  // Capturing starts just before the three mismatched loads, and each of them must add one
  // warning.
  engine::LogCapture log;
  EXPECT_EQ(SaveData::Load("level", std::string("none")), "none");
  EXPECT_EQ(SaveData::Load("level", 2.5f), 2.5f);  // an int is not silently a float
  EXPECT_TRUE(SaveData::Load("level", true));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "SaveData: \"level\" holds an int, not a string"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "holds an int, not a float"));
  EXPECT_EQ(log.Count("holds an int"), 3);
  EXPECT_EQ(SaveData::Load("level", 0), 3);  // the stored value is untouched

  ASSERT_TRUE(SaveData::Save("level", std::string("three")));  // a key may change type
  SaveData::Reload();
  // Now that the key holds a string, an int request falls back to its default of 0 rather than
  // finding the old 3.
  EXPECT_EQ(SaveData::Load("level", 0), 0);
  EXPECT_EQ(SaveData::Load("level", ""), "three");
}

TEST_F(SaveDataTest, DeletingWritesAtOnce) {
  ASSERT_TRUE(SaveData::Save("a", 1));
  ASSERT_TRUE(SaveData::Save("b", 2));
  ASSERT_TRUE(SaveData::DeleteKey("a"));
  EXPECT_FALSE(SaveData::KeyExists("a"));
  // No Save follows the deletion, so the key stays away only if DeleteKey itself updated the file.
  SaveData::Reload();
  EXPECT_FALSE(SaveData::KeyExists("a"));
  EXPECT_TRUE(SaveData::KeyExists("b"));
  // Deleting a key that does not exist counts as success.
  EXPECT_TRUE(SaveData::DeleteKey("never there"));

  ASSERT_TRUE(SaveData::DeleteFile());
  EXPECT_FALSE(SaveData::KeyExists("b"));
  // The file must be gone by the time DeleteFile returns, and the Reload below must not find it
  // back.
  EXPECT_FALSE(std::filesystem::exists(dir / "savedata.json"));
  SaveData::Reload();
  EXPECT_FALSE(SaveData::KeyExists("b"));
  EXPECT_TRUE(SaveData::DeleteFile());  // again, with no file

  ASSERT_TRUE(SaveData::Save("c", 3));  // usable after deletion
  SaveData::Reload();
  EXPECT_EQ(SaveData::Load("c", 0), 3);
}

// Saves follow one another faster than the writer writes: whatever it takes up, the file it leaves
// holds the newest values, without a key deleted on the way.
TEST_F(SaveDataTest, ABurstOfSavesLeavesTheNewestValuesOnDisk) {
  for (int i = 0; i <= 500; ++i) {
    ASSERT_TRUE(SaveData::Save("coins", i));
    // True for 0, 7 and so on up to 497, so note is rewritten 72 times among the 501 saves of
    // coins.
    if (i % 7 == 0) {
      ASSERT_TRUE(SaveData::Save("note", "at " + std::to_string(i)));
    }
  }
  // Older contents still holding note may not reach the file after this deletion.
  ASSERT_TRUE(SaveData::DeleteKey("note"));
  ASSERT_TRUE(SaveData::Save("done", true));
  // Reload directly after the last Save must already see that save, with no wait in between.
  SaveData::Reload();
  EXPECT_EQ(SaveData::Load("coins", -1), 500);
  EXPECT_FALSE(SaveData::KeyExists("note"));
  EXPECT_TRUE(SaveData::Load("done", false));
}

TEST_F(SaveDataTest, FollowsTheDataDirectory) {
  ASSERT_TRUE(SaveData::Save("level", 1));
  // The directory changes right after a Save, yet the 1 must end up in the first directory, as the
  // last check shows.
  engine::DataDirectory::Set(root / "other");
  EXPECT_FALSE(SaveData::KeyExists("level"));
  ASSERT_TRUE(SaveData::Save("level", 2));
  engine::DataDirectory::Set(dir);
  EXPECT_EQ(SaveData::Load("level", 0), 1);
}

}  // namespace
