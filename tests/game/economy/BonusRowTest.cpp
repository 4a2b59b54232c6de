#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/game/economy/BonusFixture.h"

namespace {

class BonusRowTest : public BonusFixture {
 protected:
  void SetUp() override {
    BonusFixture::SetUp();
    for (const char* title : {"First", "Cheap", "Dear", "Spare"}) AddBonus(title, 10);
    // Buttons that only rest the row when pressed; too dear to be offered.
    for (const char* title : {"StillA", "StillB", "StillC"}) AddBonus(title, 1000, nullptr, false);
    catalogue.Bonuses()[2].cost = 50;
    catalogue.Bonuses()[3].isEnabled = false;  // the in-level offer does not look at it
    BuildBonus();
    field->GenerateField();
  }
  engine::UiRect& Rect(size_t i) const { return *ButtonObject(i).GetComponent<engine::UiRect>(); }
  engine::UiRect& RowRect() const { return *row->GetComponent<engine::UiRect>(); }
};

// ---------------------------------------------------------------------------------------------
// Layout

TEST_F(BonusRowTest, NewestAtTheLeftOthersSlideRowCentred) {
  manager->ShowSpecificBonus("Cheap");
  // The first at spacing / 2 at once; the row as wide as it and its spacing, sliding to
  // (P - W) / 2 + w / 2.
  EXPECT_EQ(Rect(0).anchoredPosition, engine::Vector2(5.f, 0.f));
  EXPECT_FLOAT_EQ(RowRect().Width(), 210.f);
  Seconds(0.4f);
  EXPECT_NEAR(RowRect().anchoredPosition.x, 495.f, 1e-3f);

  manager->ShowSpecificBonus("Dear");
  manager->ShowSpecificBonus("Spare");
  Seconds(0.4f);
  // Newest first, in the list and in drawing order.
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Cheap", "Dear", "Spare"}));
  EXPECT_EQ(row->transform.GetChild(0), &ButtonObject(2).transform);
  EXPECT_NEAR(Rect(2).anchoredPosition.x, 5.f, 1e-3f);
  EXPECT_NEAR(Rect(1).anchoredPosition.x, 215.f, 1e-3f);
  EXPECT_NEAR(Rect(0).anchoredPosition.x, 425.f, 1e-3f);
  EXPECT_FLOAT_EQ(RowRect().Width(), 630.f);
  EXPECT_NEAR(RowRect().anchoredPosition.x, 285.f, 1e-3f);

  // Oldest first, the row closing up each time; the last one out leaves it where and as wide as
  // it was with one button.
  manager->RemoveAllButtons();
  Seconds(0.4f);
  EXPECT_TRUE(manager->activeButtons.empty());
  EXPECT_FLOAT_EQ(RowRect().Width(), 210.f);
  EXPECT_NEAR(RowRect().anchoredPosition.x, 495.f, 1e-3f);
}

// A button that stretches along the row is as wide as the row makes it: the row as it stood before
// the pass for the places, the row resized for the centring (here the oldest, at the right end).
TEST_F(BonusRowTest, AStretchedButtonIsMeasuredInTheRowAsItStands) {
  manager->ShowSpecificBonus("Cheap");  // the row: 210 wide
  engine::UiRect& stretched = Rect(0);
  stretched.SetAnchorMin({0.f, stretched.anchorMin.y});
  stretched.SetAnchorMax({1.f, stretched.anchorMax.y});
  stretched.SetSizeDelta({100.f, stretched.sizeDelta.y});  // 310 in that row
  manager->ShowSpecificBonus("Dear");
  Seconds(0.4f);
  EXPECT_NEAR(Rect(1).anchoredPosition.x, 5.f, 1e-3f);
  EXPECT_NEAR(Rect(0).anchoredPosition.x, 215.f, 1e-3f);
  EXPECT_FLOAT_EQ(RowRect().Width(), 530.f);  // 200 + 310 and a spacing for each
  // (1000 - 530) / 2 + 630 / 2: the stretched button measured in the row at its new width.
  EXPECT_NEAR(RowRect().anchoredPosition.x, 550.f, 1e-3f);
}

// ---------------------------------------------------------------------------------------------
// Cooldown

TEST_F(BonusRowTest, APressRestsEveryButtonForASecond) {
  manager->ShowSpecificBonus("StillA");
  manager->ShowSpecificBonus("StillB");
  Frames(1);
  ASSERT_EQ(cooldown->managedButtons.size(), 2u);
  ASSERT_TRUE(Ui(0).Click());
  EXPECT_TRUE(cooldown->isCooldownActive);
  EXPECT_FALSE(Ui(0).interactable);
  EXPECT_FALSE(Ui(1).interactable);
  EXPECT_FALSE(Ui(1).Click());

  // A button that comes meanwhile is not rested by it; a second press does not lengthen it.
  manager->ShowSpecificBonus("StillC");
  Frames(1);
  EXPECT_TRUE(Ui(2).interactable);
  Seconds(0.5f);
  ASSERT_TRUE(Ui(2).Click());
  Seconds(0.55f);
  EXPECT_FALSE(cooldown->isCooldownActive);
  EXPECT_TRUE(Ui(0).interactable);
  EXPECT_TRUE(Ui(1).interactable);
  EXPECT_TRUE(Ui(2).interactable);
  EXPECT_EQ(log.Count("Button container is not assigned"), 0);
}

TEST_F(BonusRowTest, ACooldownEndedByDeactivationLetsTheNextOneStart) {
  manager->ShowSpecificBonus("StillA");
  Frames(1);
  ASSERT_TRUE(Ui(0).Click());
  row->SetActive(false);
  EXPECT_FALSE(cooldown->isCooldownActive);
  row->SetActive(true);
  EXPECT_TRUE(Ui(0).interactable);
  ASSERT_TRUE(Ui(0).Click());
  EXPECT_TRUE(cooldown->isCooldownActive);
  EXPECT_FALSE(Ui(0).interactable);
  Seconds(1.05f);
  EXPECT_TRUE(Ui(0).interactable);
}

TEST_F(BonusRowTest, ADecidedLevelRestsTheRowUntilTheNextDeal) {
  manager->ShowSpecificBonus("StillA");
  Frames(1);
  ASSERT_TRUE(Ui(0).Click());
  manager->SetRowInteractable(false);
  manager->ShowSpecificBonus("StillB");  // comes resting
  EXPECT_FALSE(Ui(1).interactable);
  Seconds(1.1f);  // the cooldown's end does not wake the row
  EXPECT_FALSE(Ui(0).interactable);
  EXPECT_FALSE(Ui(1).interactable);
  cooldown->ResetCooldown();
  EXPECT_FALSE(Ui(0).interactable);
  manager->SetRowInteractable(true);
  EXPECT_TRUE(Ui(0).interactable);
  EXPECT_TRUE(Ui(1).interactable);
}

// ---------------------------------------------------------------------------------------------
// Offers

TEST_F(BonusRowTest, NoOfferBeforeTheFirstOfferHasHappened) {
  SetBalance(100);
  for (int i = 0; i < 6; ++i) Tap();
  EXPECT_TRUE(manager->activeButtons.empty());
  EXPECT_FALSE(gate->IsGateOpen());
}

TEST_F(BonusRowTest, TheFirstOfferOnTheSecondClickOfTheSecondLevelTopsUpTo60) {
  hub->currentChapterIndex = 0;
  hub->currentLevelIndex = 1;
  Tap();
  EXPECT_TRUE(manager->activeButtons.empty());
  // The second click: the fixed bonus, the top-up of the displayed balance (0: 60 saved, 51 shown
  // within the call), the hint, the gate open, and a random offer of what 51 covers.
  Tap();
  EXPECT_EQ(Balance(), 60);
  EXPECT_EQ(game::Coins::Instance->currentCoins, 51);
  ASSERT_EQ(Titles().size(), 2u);
  EXPECT_EQ(Titles()[0], "First");
  EXPECT_TRUE(Titles()[1] == "Cheap" || Titles()[1] == "Spare") << Titles()[1];
  EXPECT_TRUE(HintUp("bonus"));
  EXPECT_TRUE(gate->IsGateOpen());
  engine::SaveData::Reload();
  EXPECT_FALSE(engine::SaveData::Load(game::BonusAvailabilityManager::FIRST_LAUNCH_KEY, true));

  // It happens once; clearing the saves' key brings it back, top-up included.
  manager->RemoveAllButtons();
  hub->tileFieldGenerator->tileClickLevelCounter = 1;
  Tap();
  EXPECT_EQ(Balance(), 60);
  gate->ResetSaveData();
  SetBalance(30);
  manager->RemoveAllButtons();
  hub->tileFieldGenerator->tileClickLevelCounter = 1;
  Tap();
  EXPECT_EQ(Balance(), 60);
}

TEST_F(BonusRowTest, TheTopUpCountsFromTheDisplayedBalance) {
  hub->currentLevelIndex = 1;
  hub->tileFieldGenerator->tileClickLevelCounter = 1;
  game::Coins::Instance->AddCoins(2);  // a reward of this click, shown as 1 so far
  ASSERT_EQ(game::Coins::Instance->currentCoins, 1);
  Tap();
  EXPECT_EQ(Balance(), 61);

  // A first offer whose title matches nothing shows no button and still does the rest.
  gate->ResetSaveData();
  gate->bonusName = "Nothing";
  manager->RemoveAllButtons();
  SetBalance(0);
  hub->tileFieldGenerator->tileClickLevelCounter = 1;
  catalogue.Bonuses().clear();
  Tap();
  EXPECT_TRUE(manager->activeButtons.empty());
  EXPECT_EQ(Balance(), 60);
  EXPECT_TRUE(gate->IsGateOpen());
}

TEST_F(BonusRowTest, ButtonsAgeOutAtTheFourthClickAndTheRowHoldsThree) {
  OpenGate();
  SetBalance(5);  // nothing is affordable: no random offer
  Tap();
  manager->ShowSpecificBonus("Cheap");  // as if offered by this click
  for (int i = 0; i < 3; ++i) Tap();
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Cheap"}));
  EXPECT_EQ(ButtonObject(0).GetComponent<game::BonusButton>()->tapCount, 3);
  Tap();  // the fourth click after it: gone before this click's offer
  EXPECT_TRUE(Titles().empty());

  // Offers: only what the displayed balance covers, never a title on show, at most three.
  SetBalance(20);
  std::vector<std::vector<std::string>> seen;
  for (int i = 0; i < 8; ++i) {
    Tap();
    seen.push_back(Titles());
    std::vector<std::string> t = Titles();
    std::sort(t.begin(), t.end());
    EXPECT_EQ(std::adjacent_find(t.begin(), t.end()), t.end());
    EXPECT_EQ(std::find(t.begin(), t.end(), "Dear"), t.end());
    EXPECT_LE(t.size(), 3u);
  }
  // Three cheap bonuses: each click ages one out and offers one.
  EXPECT_EQ(seen[2].size(), 3u);
  EXPECT_EQ(seen[7].size(), 3u);
  EXPECT_NE(std::find(seen[7].begin(), seen[7].end(), "Spare"), seen[7].end());
}

TEST_F(BonusRowTest, TheFirstRemovalAfterTheBonusHintShowsTheVillainsHint) {
  hub->tutorialManager->ShowTutorial("bonus");
  manager->ShowSpecificBonus("Cheap");
  manager->ShowSpecificBonus("Dear");
  EXPECT_TRUE(HintUp("bonus"));
  manager->RemoveButton(&ButtonObject(0));
  EXPECT_FALSE(HintUp("bonus"));
  EXPECT_TRUE(HintUp("villains"));
  hub->tutorialManager->HideTutorial("villains");
  manager->RemoveButton(&ButtonObject(0));
  EXPECT_FALSE(HintUp("villains"));  // once only
  EXPECT_TRUE(manager->activeButtons.empty());
  manager->RemoveButton(nullptr);
}

TEST_F(BonusRowTest, AButtonIsPricedByItsEntryAndShrinksAwayWhenClicked) {
  manager->ShowSpecificBonus("Dear");
  const game::BonusButton& button = *ButtonObject(0).GetComponent<game::BonusButton>();
  EXPECT_EQ(button.BonusName(), "Dear");
  EXPECT_EQ(button.priceBonus, 50);
  EXPECT_EQ(button.price->text, "<sprite index=0>50");
  Frames(1);
  ASSERT_TRUE(Ui(0).Click());
  Seconds(0.2f);
  EXPECT_EQ(manager->activeButtons.size(), 1u);
  Seconds(0.15f);
  EXPECT_TRUE(manager->activeButtons.empty());
}

}  // namespace
