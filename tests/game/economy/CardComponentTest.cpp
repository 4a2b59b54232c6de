#include "game/economy/CardComponent.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/core/Random.h"
#include "engine/platform/Input.h"
#include "engine/services/Haptics.h"
#include "game/economy/Coins.h"
#include "game/rescue/RescueFixture.h"

namespace {

// The level flow's scene in play; the cards are offered by hand and picked by a tap on the screen
// where the camera sees them.
class CardComponentTest : public RescueFixture {
 protected:
  void Offer() {
    cards->ShowCards();
    Frames(1);
  }
  int Pulses() const { return Haptic(engine::HapticType::Medium); }
  static float ScaleOf(const engine::Ref<engine::SceneObject>& card) { return card->transform.localScale.x; }
};

// For fixed seeds: one amount from each range, the low one on either card about half the time.
TEST_F(CardComponentTest, AmountsComeFromTheTwoRangesPlacedAtRandom) {
  int lowFirst = 0;
  for (unsigned seed = 1; seed <= 200; ++seed) {
    engine::Random::SetSeed(seed);
    Offer();
    const int low = std::min(cards->Card1Number(), cards->Card2Number());
    const int high = std::max(cards->Card1Number(), cards->Card2Number());
    ASSERT_GE(low, 1);
    ASSERT_LE(low, 10);
    ASSERT_GE(high, 11);
    ASSERT_LE(high, 20);
    lowFirst += cards->Card1Number() == low ? 1 : 0;
    EXPECT_EQ(cards->card1Text->text, std::to_string(cards->Card1Number()));
    EXPECT_EQ(cards->card2Text->text, std::to_string(cards->Card2Number()));
  }
  EXPECT_GT(lowFirst, 70);
  EXPECT_LT(lowFirst, 130);
  // The same seed deals the same offer.
  engine::Random::SetSeed(7);
  Offer();
  const int first = cards->Card1Number(), second = cards->Card2Number();
  engine::Random::SetSeed(7);
  Offer();
  EXPECT_EQ(cards->Card1Number(), first);
  EXPECT_EQ(cards->Card2Number(), second);
}

// Ranges the wrong way round are taken upwards; the top of the int range is a valid end.
TEST_F(CardComponentTest, RangesOutOfOrderOrAtTheEdgeAreTakenAsMeant) {
  cards->minRange1 = 9;
  cards->maxRange1 = 4;
  cards->minRange2 = INT_MAX - 1;
  cards->maxRange2 = INT_MAX;
  for (int i = 0; i < 20; ++i) {
    Offer();
    const int low = std::min(cards->Card1Number(), cards->Card2Number());
    const int high = std::max(cards->Card1Number(), cards->Card2Number());
    EXPECT_GE(low, 4);
    EXPECT_LE(low, 9);
    EXPECT_GE(high, INT_MAX - 1);
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "CardComponent: the low range runs from 9 down to 4"));
  cards->minRange1 = cards->maxRange1 = 5;
  cards->minRange2 = cards->maxRange2 = 5;
  Offer();
  EXPECT_EQ(cards->Card1Number(), 5);
  EXPECT_EQ(cards->Card2Number(), 5);
}

// The offer: the cards grow in and start to pulse 0.5 s later, the patience waits; a tap on the
// higher card credits it, flips both, grows it, shows its thumb; 1 s later the cards go and the
// patience runs again; 1.5 s after the pick the chapter card shows.
TEST_F(CardComponentTest, PickingTheHigherCardCreditsItAndShowsTheThumb) {
  const int before = Balance();
  Offer();
  EXPECT_TRUE(CardsShown());
  EXPECT_TRUE(patience->IsPaused());
  EXPECT_LT(ScaleOf(cards->card1), 0.2f);
  Seconds(0.45f);
  EXPECT_NEAR(ScaleOf(cards->card1), 1.f, 0.05f);
  Seconds(0.2f);
  EXPECT_NE(ScaleOf(cards->card1), ScaleOf(cards->card2));  // pulsing in opposite phase
  const int higher = cards->Card1Number() > cards->Card2Number() ? 1 : 2;
  const int amount = std::max(cards->Card1Number(), cards->Card2Number());
  engine::Haptics::ClearRecorded();
  PickCard(higher);
  EXPECT_EQ(Pulses(), 1);
  EXPECT_EQ(Balance(), before + amount);
  EXPECT_FALSE(cards->CanClick());
  Seconds(0.6f);
  const engine::Ref<engine::SceneObject>& picked = higher == 1 ? cards->card1 : cards->card2;
  const engine::Ref<engine::SceneObject>& other = higher == 1 ? cards->card2 : cards->card1;
  EXPECT_NEAR(ScaleOf(picked), 1.3f, 1e-3f);
  EXPECT_NEAR(ScaleOf(other), 0.7f, 1e-3f);
  EXPECT_TRUE((higher == 1 ? cards->thumbUp1 : cards->thumbUp2)->ActiveSelf());
  EXPECT_FALSE((higher == 1 ? cards->thumbUp2 : cards->thumbUp1)->ActiveSelf());
  // Half a turn about the card's own z axis.
  const engine::Vector3 up = picked->transform.localRotation * engine::Vector3::Up();
  EXPECT_NEAR(up.z, -1.f, 1e-3f);
  // A second press does nothing, not even a pulse.
  PickCard(higher);
  EXPECT_EQ(Pulses(), 1);
  EXPECT_EQ(Balance(), before + amount);
  Seconds(0.3f);
  EXPECT_TRUE(patience->IsPaused());
  Seconds(0.15f);  // 1 s after the pick
  EXPECT_FALSE(patience->IsPaused());
  EXPECT_FALSE(CardShown());
  Seconds(0.5f);
  EXPECT_FALSE(CardsShown());
  EXPECT_TRUE(CardShown());
}

// The lower card: its amount, no thumb; equal amounts show no thumb either.
TEST_F(CardComponentTest, PickingTheLowerOrAnEqualCardShowsNoThumb) {
  const int before = Balance();
  Offer();
  Seconds(0.7f);
  const int lower = cards->Card1Number() < cards->Card2Number() ? 1 : 2;
  PickCard(lower);
  EXPECT_EQ(Balance(), before + std::min(cards->Card1Number(), cards->Card2Number()));
  Seconds(0.6f);
  EXPECT_FALSE(cards->thumbUp1->ActiveSelf());
  EXPECT_FALSE(cards->thumbUp2->ActiveSelf());
  Seconds(2.f);
  cards->minRange1 = cards->maxRange1 = cards->minRange2 = cards->maxRange2 = 12;
  Offer();
  Seconds(0.7f);
  PickCard(1);
  Seconds(0.6f);
  EXPECT_FALSE(cards->thumbUp1->ActiveSelf());
  EXPECT_FALSE(cards->thumbUp2->ActiveSelf());
}

// A press before any offer is not the cards': no pulse of theirs; a press beside the cards costs
// a pulse and nothing else.
TEST_F(CardComponentTest, PressesOutsideAnOfferOrBesideTheCardsPickNothing) {
  engine::UiSystem::InjectTap(10, 10);
  Frames(1);
  EXPECT_EQ(Pulses(), 0);
  Offer();
  engine::UiSystem::InjectTap(10, 10);
  Frames(1);
  EXPECT_EQ(Pulses(), 1);
  EXPECT_TRUE(cards->CanClick());
  EXPECT_TRUE(patience->IsPaused());
}

// A pick inside the first 0.5 s: the pulse that was about to start never does.
TEST_F(CardComponentTest, AnEarlyPickStopsThePulse) {
  Offer();
  Seconds(0.3f);
  PickCard(1);
  Seconds(0.35f);  // past the pulse's start
  Seconds(0.3f);
  const float scale = ScaleOf(cards->card1);
  Frames(10);
  EXPECT_FLOAT_EQ(ScaleOf(cards->card1), scale);
  EXPECT_NEAR(scale, 1.3f, 1e-3f);
}

// A new offer within 1.5 s of a pick: the old pick's hide neither hides it nor resumes the
// patience, and no chapter card comes; the new pick's does.
TEST_F(CardComponentTest, ANewOfferAfterAPickIsNotHiddenByTheOldOne) {
  Offer();
  Seconds(0.7f);
  PickCard(1);
  Seconds(0.9f);
  Offer();
  Seconds(1.2f);
  EXPECT_TRUE(CardsShown());
  EXPECT_TRUE(patience->IsPaused());
  EXPECT_FALSE(CardShown());
  EXPECT_NEAR(ScaleOf(cards->card1), 1.f, 0.03f);
  PickCard(2);
  Seconds(1.6f);
  EXPECT_FALSE(CardsShown());
  EXPECT_FALSE(patience->IsPaused());
  EXPECT_TRUE(CardShown());
}

// The O key: the level flow's bonus cards (at a level above 0, the level again).
TEST_F(CardComponentTest, TheOKeyAsksTheLevelFlowForTheCards) {
  hub->currentLevelIndex = 0;
  engine::Input::InjectKey("O");
  Frames(1);
  EXPECT_TRUE(CardsShown());
  EXPECT_FALSE(hub->VillainUI->ActiveSelf());
}

}  // namespace
