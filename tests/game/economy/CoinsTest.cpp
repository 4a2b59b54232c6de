#include "game/economy/Coins.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/storage/SaveData.h"
#include "engine/ui/UiLabel.h"
#include "engine/ui/UiRect.h"
#include "support/TestDataDirectory.h"

namespace {

// A wallet with its label, popup and informer panel, in a data directory of its own.
class CoinsTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 1.f / 120.f;

  void SetUp() override { data_.Open("coins"); }
  void TearDown() override {
    engine::Scene::MakeCurrent(nullptr);
    scene.reset();
    data_.Close();
  }

  // A fresh scene whose wallet finds that saved balance (none: a first launch).
  void Launch(std::optional<int> saved = std::nullopt, bool uiPanel = false) {
    engine::Scene::MakeCurrent(nullptr);
    scene = std::make_unique<engine::Scene>();
    engine::Scene::MakeCurrent(scene.get());
    engine::Time::Reset();
    engine::SaveData::DeleteFile();
    if (saved) engine::SaveData::Save("coins", *saved);
    engine::SaveData::Reload();
    scene->BeginBuild();
    auto& o = scene->CreateObject("Coins");
    wallet = &o.AddComponent<game::Coins>();
    wallet->coinsText = &scene->CreateObject("Label", &o.transform).AddComponent<engine::UiLabel>();
    auto& popup = scene->CreateObject("NoMoney");
    popup.SetActive(false);
    wallet->nowMoneyPopup = &popup;
    auto& informer = scene->CreateObject("Informer");
    if (uiPanel) informer.AddComponent<engine::UiRect>().SetAnchoredX(5.f);
    wallet->coinInformer = &informer;
    scene->EndBuild();
    Frames(1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene->Frame(kStep);
  }
  std::string Text() const { return wallet->coinsText->text; }
  static std::string Shown(int n) { return "<sprite index=0>" + std::to_string(n); }
  static int Saved() {
    engine::SaveData::Reload();
    return engine::SaveData::Load("coins", -1);
  }
  // Runs until the label stops counting; every displayed value with the frame it showed on.
  std::vector<std::pair<int, int>> CountToEnd() {
    std::vector<std::pair<int, int>> shown{{wallet->currentCoins, 0}};
    for (int frame = 1; frame <= 240; ++frame) {
      Frames(1);
      if (wallet->currentCoins != shown.back().first) shown.emplace_back(wallet->currentCoins, frame);
    }
    return shown;
  }

  engine::LogCapture log;
  std::unique_ptr<engine::Scene> scene;
  game::Coins* wallet = nullptr;

 private:
  testing_support::TestDataDirectory data_;
};

TEST_F(CoinsTest, LoadsTheSavedBalanceAndShowsIt) {
  Launch();
  EXPECT_EQ(Text(), Shown(0));
  EXPECT_EQ(wallet->TargetCoins(), 0);
  Launch(1234);
  EXPECT_EQ(wallet->currentCoins, 1234);
  EXPECT_EQ(Text(), Shown(1234));
  // A negative balance can only come from a damaged save.
  Launch(-42);
  EXPECT_EQ(wallet->currentCoins, 0);
  EXPECT_EQ(wallet->TargetCoins(), 0);
  EXPECT_EQ(Text(), Shown(0));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Saved coins -42 are negative; using 0"));
}

// The label reaches every new value in at most ten unit steps, animationDelay apart; the real
// balance is saved at once.
TEST_F(CoinsTest, CountsToEachNewValueInAtMostTenSteps) {
  struct Case {
    int start;
    int change;  // added; INT_MIN for a reset
    int afterCall;
  };
  const Case cases[] = {
      {0, 25, 16},     // jump to 15, first step at once
      {0, 3, 1},       // small change: every step shown
      {500, INT_MIN, 9},  // reset: jump to 10, first step down
      {40, -12, 37},   // payment: jump to 38, first step down
      {7, 0, 7},       // nothing to count, no pulse
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << " change " << c.change);
    Launch(c.start);
    const int target = c.change == INT_MIN ? 0 : c.start + c.change;
    if (c.change == INT_MIN) {
      wallet->ResetCoins();
    } else if (c.change < 0) {
      ASSERT_TRUE(wallet->RemoveCoins(-c.change));
    } else {
      wallet->AddCoins(c.change);
    }

    EXPECT_EQ(Text(), Shown(c.afterCall));
    EXPECT_EQ(wallet->TargetCoins(), target);
    EXPECT_EQ(Saved(), target);
    const float scale = wallet->coinsText->GetTransform().localScale.x;
    EXPECT_FLOAT_EQ(scale, c.change == 0 ? 1.f : 1.3f);

    const auto shown = CountToEnd();
    EXPECT_EQ(shown.back().first, target);
    EXPECT_LE(shown.size(), 10u);
    for (size_t i = 1; i < shown.size(); ++i) {
      EXPECT_EQ(std::abs(shown[i].first - shown[i - 1].first), 1);
      const int gap = shown[i].second - shown[i - 1].second;
      EXPECT_TRUE(gap == 6 || gap == 7) << "steps " << gap << " frames apart";
    }
    EXPECT_NEAR(wallet->coinsText->GetTransform().localScale.x, 1.f, 1e-4f);
  }
}

TEST_F(CoinsTest, AChangeDuringACountRestartsFromTheDisplayedValue) {
  Launch(0);
  wallet->AddCoins(25);  // 16 shown
  Frames(13);            // two more steps
  ASSERT_EQ(wallet->currentCoins, 18);
  wallet->AddCoins(5);  // 18 towards 30: jump to 20, step to 21
  EXPECT_EQ(wallet->currentCoins, 21);
  EXPECT_EQ(CountToEnd().back().first, 30);
}

// A payment must be covered by the displayed balance (what offers show as affordable) and by the
// saved one, which the display may lag either way while it counts.
TEST_F(CoinsTest, RefusesAPaymentThatEitherBalanceDoesNotCover) {
  struct Case {
    const char* what;
    int start, before, payment;  // `before` added (or paid when negative) just before the payment
    bool paid;
    int savedAfter;
  };
  const Case cases[] = {
      {"counting up: display 16 of 25", 0, 25, 20, false, 25},
      {"counting down: display 14 of 5", 30, -25, 10, false, 5},
      {"both cover it", 30, -25, 5, true, 0},
      {"settled balance short by one", 9, 0, 10, false, 9},
      {"settled balance exact", 10, 0, 10, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Launch(c.start);
    if (c.before > 0) wallet->AddCoins(c.before);
    if (c.before < 0) {
      ASSERT_TRUE(wallet->RemoveCoins(-c.before));
    }
    const int displayed = wallet->currentCoins;

    EXPECT_EQ(wallet->RemoveCoins(c.payment), c.paid);
    EXPECT_EQ(wallet->nowMoneyPopup->ActiveSelf(), !c.paid);
    EXPECT_EQ(wallet->TargetCoins(), c.savedAfter);
    EXPECT_EQ(Saved(), c.savedAfter);
    if (!c.paid) {
      EXPECT_EQ(wallet->currentCoins, displayed);
    }
    EXPECT_EQ(CountToEnd().back().first, c.savedAfter);
  }
  wallet->NotMoneyPopupClose();
  EXPECT_FALSE(wallet->nowMoneyPopup->ActiveSelf());
}

// On a UI panel the slide moves the anchored x, elsewhere the local x.
TEST_F(CoinsTest, InformerParksThenSlidesInAndOut) {
  Launch();
  engine::SceneObject& panel = *wallet->coinInformer;
  EXPECT_FLOAT_EQ(panel.transform.localPosition.x, 60.f);

  wallet->ShowCoinInformer();
  Frames(61);
  EXPECT_TRUE(panel.ActiveSelf());
  EXPECT_FLOAT_EQ(panel.transform.localPosition.x, -20.f);

  wallet->HideCoinInformer();
  Frames(30);
  EXPECT_TRUE(panel.ActiveSelf());
  // A show in the middle of a hide is not undone when the hide would have ended.
  wallet->ShowCoinInformer();
  Frames(61);
  EXPECT_TRUE(panel.ActiveSelf());
  EXPECT_FLOAT_EQ(panel.transform.localPosition.x, -20.f);

  wallet->HideCoinInformer();
  Frames(61);
  EXPECT_FALSE(panel.ActiveSelf());
  EXPECT_FLOAT_EQ(panel.transform.localPosition.x, 60.f);

  Launch(0, true);
  engine::UiRect& rect = *wallet->coinInformer->GetComponent<engine::UiRect>();
  EXPECT_FLOAT_EQ(rect.anchoredPosition.x, 65.f);
  wallet->ShowCoinInformer();
  Frames(61);
  EXPECT_FLOAT_EQ(rect.anchoredPosition.x, -20.f);
  EXPECT_FLOAT_EQ(wallet->coinInformer->transform.localPosition.x, 0.f);
}

}  // namespace
