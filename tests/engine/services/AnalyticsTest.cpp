/*
 * Sends custom events and checks that each one reaches the in-memory record, the log and a JSON
 * Lines file in the data directory.
 */
#include "engine/services/Analytics.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "../storage/TempDataDirectory.h"
#include "engine/core/Log.h"

namespace {

class AnalyticsTest : public TempDataDirectory {
 protected:
  void SetUp() override {
    TempDataDirectory::SetUp();
    // The record is static and outlives a single test, so events from an earlier test would
    // otherwise be counted here.
    engine::Analytics::ClearRecorded();
  }
};

TEST_F(AnalyticsTest, EventsAreLoggedRecordedAndAppendedAsJsonLines) {
  WriteBytes("analytics.jsonl", "{\"event\":\"earlier\"}\n");  // from a previous launch
  engine::LogCapture log;
  const std::vector<std::string> names = {"level_start", "say \"hi\"\\", "Grüße 🎉"};
  for (auto& name : names) engine::Analytics::CustomEvent(name);

  EXPECT_EQ(engine::Analytics::Recorded(), names);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "analytics: level_start"));
  EXPECT_EQ(log.Count("analytics: "), 3);

  std::istringstream lines(ReadBytes(dir / "analytics.jsonl"));
  std::vector<std::string> written;
  for (std::string line; std::getline(lines, line);) written.push_back(nlohmann::json::parse(line).at("event"));
  EXPECT_EQ(written, (std::vector<std::string>{"earlier", "level_start", "say \"hi\"\\", "Grüße 🎉"}));
  EXPECT_EQ(ReadBytes(dir / "analytics.jsonl").substr(20, 24), "{\"event\":\"level_start\"}\n");

  engine::Analytics::ClearRecorded();
  EXPECT_TRUE(engine::Analytics::Recorded().empty());
}

TEST_F(AnalyticsTest, CreatesTheDataDirectory) {
  // The test makes neither level itself, so the event has to land in a nested path.
  engine::DataDirectory::Set(root / "a" / "b");
  engine::Analytics::CustomEvent("first");
  EXPECT_EQ(ReadBytes(root / "a" / "b" / "analytics.jsonl"), "{\"event\":\"first\"}\n");
}

}  // namespace
