#include <gtest/gtest.h>

#include "engine/anim/StateAnimator.h"
#include "engine/ui/UiLabel.h"
#include "game/economy/CoinRewardManager.h"
#include "game/economy/Coins.h"
#include "tests/game/field/FieldFixture.h"

namespace {

// The field's scene with a reward manager over a hidden informer with a one-second "Play" state.
class CoinRewardTest : public FieldFixture {
 protected:
  void SetUp() override {
    FieldFixture::SetUp();
    Build();
    scene.BeginBuild();
    rewards = &scene.CreateObject("Rewards").AddComponent<game::CoinRewardManager>();
    informer = &scene.CreateObject("Informer", &canvas->GetTransform());
    informer->SetActive(false);
    engine::AnimState idle, play;
    idle.name = "idle";
    play.name = "Play";
    animator = &informer->AddComponent<engine::StateAnimator>();
    animator->states = {idle, play};  // "idle" is the default
    label = &scene.CreateObject("Text", &informer->transform).AddComponent<engine::UiLabel>();
    rewards->coinRewardInformer = informer;
    rewards->coinRewardText = label;
    rewards->informerAnimator = animator;
    scene.EndBuild();
    Frames(1);  // takes the wallet and subscribes to the field
  }
  static int Balance() { return game::Coins::Instance->TargetCoins(); }

  game::CoinRewardManager* rewards = nullptr;
  engine::SceneObject* informer = nullptr;
  engine::StateAnimator* animator = nullptr;
  engine::UiLabel* label = nullptr;
};

// ceil(tiles / divisor), at least 1, for groups of two or more; a divisor of 0 pays 1 per group.
TEST_F(CoinRewardTest, AGroupPaysItsTilesOverTheDivisorRoundedUpAndAtLeastOne) {
  struct Case {
    int tiles, divisor, coins;
  };
  const Case cases[] = {
      {0, 3, 0}, {1, 3, 0}, {2, 3, 1}, {3, 3, 1}, {4, 3, 2},  {6, 3, 2}, {7, 3, 3},
      {10, 3, 4}, {5, 1, 5}, {2, 0, 1}, {40, 0, 1}, {1, 0, 0}, {9, -3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tiles << " tiles, divisor " << c.divisor);
    informer->SetActive(false);
    label->SetText("");
    rewards->divisor = c.divisor;
    const int before = Balance();
    field->OnTileGroupRemoved.Raise(c.tiles, "a");
    EXPECT_EQ(Balance() - before, c.coins);
    EXPECT_EQ(informer->ActiveSelf(), c.coins > 0);
    EXPECT_EQ(label->text, c.coins > 0 ? "+" + std::to_string(c.coins) : "");
  }
}

// Taps pay through the field's report; a new reward while the informer shows replaces the text and
// starts "Play" over.
TEST_F(CoinRewardTest, TapsPayForTheirGroupsAndANewRewardRestartsTheInformer) {
  Layout({"aaaac",
          "bcbcb",
          "cbcbc",
          "bcbcb",
          "cbcbc"});
  const int before = Balance();
  field->HandleTileClick(4, 4);  // a single tile
  EXPECT_EQ(Balance(), before);
  EXPECT_FALSE(informer->ActiveSelf());

  field->HandleTileClick(0, 0);  // four tiles
  EXPECT_EQ(Balance(), before + 2);
  EXPECT_TRUE(informer->ActiveSelf());
  EXPECT_EQ(label->text, "+2");
  EXPECT_TRUE(animator->IsCurrent("Play"));
  Seconds(0.5f);
  EXPECT_GT(animator->StateTime(), 0.4f);

  field->OnTileGroupRemoved.Raise(3, "b");
  EXPECT_EQ(Balance(), before + 3);
  EXPECT_EQ(label->text, "+1");
  EXPECT_TRUE(animator->IsCurrent("Play"));
  EXPECT_LT(animator->StateTime(), 0.01f);
}

}  // namespace
