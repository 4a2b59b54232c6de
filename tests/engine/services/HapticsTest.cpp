/*
 * Plays a few haptic types and checks that the static record and the log both keep them in call
 * order, and that clearing empties the record.
 */
#include "engine/services/Haptics.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace {

using engine::HapticType;

TEST(HapticsTest, PlaysAreLoggedAndRecordedInOrder) {
  engine::Haptics::ClearRecorded();
  engine::LogCapture log;
  // Medium comes twice, so a record that dropped repeats would fail.
  for (HapticType t : {HapticType::Success, HapticType::Medium, HapticType::Failure, HapticType::Medium})
    engine::Haptics::Play(t);

  EXPECT_EQ(engine::Haptics::Recorded(), (std::vector<HapticType>{HapticType::Success, HapticType::Medium,
                                                                 HapticType::Failure, HapticType::Medium}));
  // Stops the test on a wrong count, because the lines below index into the list.
  ASSERT_EQ(log.lines.size(), 4u);
  EXPECT_EQ(log.lines[0].text, "haptic: success");
  EXPECT_EQ(log.lines[1].text, "haptic: medium");
  EXPECT_EQ(log.lines[2].text, "haptic: failure");
  EXPECT_EQ(log.lines[0].level, engine::LogLevel::Info);

  engine::Haptics::ClearRecorded();
  EXPECT_TRUE(engine::Haptics::Recorded().empty());
}

}  // namespace
