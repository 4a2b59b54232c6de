/*
 * Checks a static store of integers that works in memory and touches the disk only on request.
 * SetInt, DeleteKey and DeleteAll change the values in memory, Save writes them to
 * preferences.json, and Reload drops the memory and reads the file again, which plays the part of
 * a relaunch. The file belongs to the current data directory, so changing that directory changes
 * the values seen.
 */
#include "engine/storage/PreferenceStore.h"

#include <gtest/gtest.h>

#include <climits>

#include "TempDataDirectory.h"
#include "engine/core/Log.h"

using engine::PreferenceStore;

namespace {

class PreferenceStoreTest : public TempDataDirectory {};

TEST_F(PreferenceStoreTest, ValuesSurviveARelaunch) {
  EXPECT_FALSE(std::filesystem::exists(dir));  // nothing is written before Save
  const std::pair<std::string, int> values[] = {
      {"coins", 250}, {"min", INT_MIN}, {"max", INT_MAX}, {"zero", 0}, {"say \"hi\"\\", -3}, {"Stufe ü 🎉", 7}};
  for (auto& [key, value] : values) PreferenceStore::SetInt(key, value);
  EXPECT_FALSE(std::filesystem::exists(dir));
  ASSERT_TRUE(PreferenceStore::Save());

  PreferenceStore::Reload();
  for (auto& [key, value] : values) {
    EXPECT_TRUE(PreferenceStore::HasKey(key)) << key;
    // The default 1 is none of the stored values, so a lost key cannot pass unnoticed, not even
    // the one holding 0.
    EXPECT_EQ(PreferenceStore::GetInt(key, 1), value) << key;
  }
  EXPECT_EQ(FileNames(), std::vector<std::string>{"preferences.json"});  // no temporary left behind
}

TEST_F(PreferenceStoreTest, DefaultsForMissingKeys) {
  EXPECT_EQ(PreferenceStore::GetInt("missing"), 0);
  EXPECT_EQ(PreferenceStore::GetInt("missing", -5), -5);
  EXPECT_FALSE(PreferenceStore::HasKey("missing"));
  // A stored 0 must count as present and win over the caller's default.
  PreferenceStore::SetInt("zero", 0);
  EXPECT_TRUE(PreferenceStore::HasKey("zero"));
  EXPECT_EQ(PreferenceStore::GetInt("zero", 9), 0);
}

TEST_F(PreferenceStoreTest, ChangesReachTheFileOnlyOnSave) {
  PreferenceStore::SetInt("a", 1);
  PreferenceStore::SetInt("b", 2);
  PreferenceStore::Reload();
  EXPECT_FALSE(PreferenceStore::HasKey("a"));  // never saved

  PreferenceStore::SetInt("a", 1);
  PreferenceStore::SetInt("b", 2);
  ASSERT_TRUE(PreferenceStore::Save());
  // Neither this deletion nor the new value of b is saved, so Reload must bring back a = 1 and b =
  // 2.
  PreferenceStore::DeleteKey("a");
  PreferenceStore::SetInt("b", 3);
  EXPECT_FALSE(PreferenceStore::HasKey("a"));
  PreferenceStore::Reload();
  EXPECT_EQ(PreferenceStore::GetInt("a"), 1);
  EXPECT_EQ(PreferenceStore::GetInt("b"), 2);

  PreferenceStore::DeleteAll();
  EXPECT_FALSE(PreferenceStore::HasKey("b"));
  PreferenceStore::Reload();
  EXPECT_TRUE(PreferenceStore::HasKey("b"));  // DeleteAll waits for Save too

  // The same deletion as before, now followed by Save, has to survive the Reload.
  PreferenceStore::DeleteKey("a");
  ASSERT_TRUE(PreferenceStore::Save());
  PreferenceStore::Reload();
  EXPECT_FALSE(PreferenceStore::HasKey("a"));
  EXPECT_EQ(PreferenceStore::GetInt("b"), 2);

  PreferenceStore::DeleteAll();
  ASSERT_TRUE(PreferenceStore::Save());
  PreferenceStore::Reload();
  EXPECT_FALSE(PreferenceStore::HasKey("b"));
}

TEST_F(PreferenceStoreTest, FollowsTheDataDirectory) {
  PreferenceStore::SetInt("coins", 10);
  ASSERT_TRUE(PreferenceStore::Save());

  engine::DataDirectory::Set(root / "other");
  // No Reload comes between, so the store itself must notice that the directory changed.
  EXPECT_FALSE(PreferenceStore::HasKey("coins"));
  PreferenceStore::SetInt("coins", 20);
  ASSERT_TRUE(PreferenceStore::Save());

  // Going back shows that the 20 went into its own file and left the 10 alone.
  engine::DataDirectory::Set(dir);
  EXPECT_EQ(PreferenceStore::GetInt("coins"), 10);
  engine::DataDirectory::Set(root / "other");
  EXPECT_EQ(PreferenceStore::GetInt("coins"), 20);
}

}  // namespace
