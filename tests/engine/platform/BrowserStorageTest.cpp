#include "engine/platform/BrowserStorage.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/BrowserPage.h"

using engine::BrowserPage;
using engine::BrowserStorage;

namespace {

// Each test opens the storage afresh: what one was told is not another's.
class BrowserStorageTest : public testing::Test {
 protected:
  void SetUp() override { BrowserStorage::Close(); }
  void TearDown() override { BrowserStorage::Close(); }
};

// A browser that refuses persistent storage, first at start and again at later writes: the
// player is told once, the game goes on.
TEST_F(BrowserStorageTest, ARefusalIsSaidOnceAndTheGamePlaysOn) {
  engine::LogCapture log;
  BrowserStorage::Open("/nowhere");
  EXPECT_TRUE(BrowserStorage::Loaded());
  EXPECT_TRUE(BrowserStorage::Persistent());
  BrowserStorage::LoadFinished(false, "The user denied permission to access the database.");
  EXPECT_TRUE(BrowserStorage::Loaded());  // the game boots all the same
  EXPECT_FALSE(BrowserStorage::Persistent());
  BrowserStorage::SyncFailed("QuotaExceededError");
  BrowserStorage::Changed();
  EXPECT_EQ(log.Count(BrowserStorage::kNotKept), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "denied permission"));
}

TEST_F(BrowserStorageTest, AFailedCopyLaterIsSaidOnceToo) {
  engine::LogCapture log;
  BrowserStorage::Open("/nowhere");
  BrowserStorage::SyncFailed("QuotaExceededError");
  BrowserStorage::SyncFailed("QuotaExceededError");
  EXPECT_EQ(log.Count(BrowserStorage::kNotKept), 1);
  EXPECT_FALSE(BrowserStorage::Persistent());
}

TEST(BrowserPage, AnswersByNameAndSaysWhenNobodyAnswers) {
  BrowserPage::SetAnswer("echo", [](const std::string& a) { return "[\"" + a + "\"]"; });
  BrowserPage::SetAnswer("broken", [](const std::string&) -> std::string { throw std::runtime_error("no scene"); });
  EXPECT_EQ(BrowserPage::Ask("echo", "x"), "[\"x\"]");
  EXPECT_EQ(BrowserPage::Ask("missing", ""), "{\"error\":\"nothing answers \\\"missing\\\"\"}");
  EXPECT_EQ(BrowserPage::Ask("broken", ""), "{\"error\":\"no scene\"}");
  BrowserPage::ClearAnswers();
  EXPECT_NE(BrowserPage::Ask("echo", "x").find("error"), std::string::npos);
}

}  // namespace
