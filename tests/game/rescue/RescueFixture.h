#pragma once
#include <algorithm>
#include <memory>
#include <string>

#include "engine/content/Template.h"
#include "engine/services/Haptics.h"
#include "engine/ui/UiImage.h"
#include "game/economy/Coins.h"
#include "game/progress/ProgressFixture.h"
#include "game/rescue/HumanManager.h"
#include "game/rescue/Indicator.h"

// The level flow's scene with a level slid in, whose human counters the test then sets itself.
// Icon templates carry an Indicator over an "On" and an "Off" image.
class RescueFixture : public ProgressFixture {
 protected:
  void SetUp() override {
    ProgressFixture::SetUp();
    Build({3, 3, 3, 3, 3, 3});
    LaunchAndPlay();
    engine::Haptics::ClearRecorded();
    engine::Analytics::ClearRecorded();
  }

  engine::Template& IconTemplate() {
    auto& proto = prototypes.CreateObject("Icon");
    auto& indicator = proto.AddComponent<game::Indicator>();
    indicator.skullImageOn = &prototypes.CreateObject("On", &proto.transform).AddComponent<engine::UiImage>();
    indicator.skullImageOff = &prototypes.CreateObject("Off", &proto.transform).AddComponent<engine::UiImage>();
    templates.push_back(std::make_unique<engine::Template>(proto));
    return *templates.back();
  }

  int Haptic(engine::HapticType type) const {
    const auto& r = engine::Haptics::Recorded();
    return static_cast<int>(std::count(r.begin(), r.end(), type));
  }
  int EventCount(const std::string& name) const {
    return static_cast<int>(std::count(Events().begin(), Events().end(), name));
  }
  static int Balance() { return game::Coins::Instance->TargetCoins(); }
};
