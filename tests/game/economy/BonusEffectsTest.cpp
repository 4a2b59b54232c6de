#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Sprite.h"
#include "game/economy/AddColorTiles.h"
#include "game/economy/BonusTimerBack.h"
#include "game/economy/FlyAllColors.h"
#include "game/economy/RemoveColorTiles.h"
#include "game/economy/TileShuffle.h"
#include "game/economy/TileSort.h"
#include "game/economy/TileTypeChanger.h"
#include "game/rescue/TimerLink.h"
#include "tests/game/economy/BonusFixture.h"

namespace {

// The seven effects on buttons of the row, over a 5 x 5 field, with a picture for every type.
class BonusEffectsTest : public BonusFixture {
 protected:
  void SetUp() override {
    BonusFixture::SetUp();
    for (auto* list : {&config.colorTiles, &config.specialTiles})
      for (auto& entry : *list) {
        icons[entry.tileType] = std::make_unique<engine::Sprite>();
        entry.preview = icons[entry.tileType].get();
      }
    AddBonus("Add", 20, [](engine::SceneObject& root) {
      auto& e = root.AddComponent<game::AddColorTiles>();
      e.nameKey = &root.AddComponent<engine::UiImage>();
      e.count = &root.AddComponent<engine::UiLabel>();
      return Effect{"AddColorTiles", "ChangeTilesToTargetType"};
    });
    AddBonus("Fly", 20, [](engine::SceneObject& root) {
      root.AddComponent<game::FlyAllColors>().tileImage = root.GetComponent<engine::UiImage>();
      return Effect{"FlyAllColors", "FlyAllTargetTypeTiles"};
    });
    AddBonus("Clear", 20, [](engine::SceneObject& root) {
      root.AddComponent<game::RemoveColorTiles>().tileImage = root.GetComponent<engine::UiImage>();
      return Effect{"RemoveColorTiles", "RemoveTiles"};
    });
    AddBonus("Shuffle", 20, [](engine::SceneObject& root) {
      root.AddComponent<game::TileShuffle>();
      return Effect{"TileShuffle", "ShuffleAllTiles"};
    });
    AddBonus("Sort", 20, [](engine::SceneObject& root) {
      root.AddComponent<game::TileSort>();
      return Effect{"TileSort", "SortTiles"};
    });
    AddBonus("Swap", 20, [this](engine::SceneObject& root) {
      auto& e = root.AddComponent<game::TileTypeChanger>();
      auto& bg = prototypes.CreateObject("Bg", &root.transform);
      e.bg = &bg;
      e.key_1 = &prototypes.CreateObject("Key1", &bg.transform).AddComponent<engine::UiImage>();
      e.key_2 = &prototypes.CreateObject("Key2", &bg.transform).AddComponent<engine::UiImage>();
      return Effect{"TileTypeChanger", "SwapColors"};
    });
    AddBonus(
        "TimeBack", 20,
        [](engine::SceneObject& root) {
          root.AddComponent<game::BonusTimerBack>();
          return Effect{"BonusTimerBack", "TimerBack"};
        },
        false);
    BuildBonus();
    popup = &scene.CreateObject("NoMoney");
    popup->SetActive(false);
    game::Coins::Instance->nowMoneyPopup = popup;
    field->tileRemover->removalDelay = 0.1f;
  }

  // The bonus with that title on show, past its first frame.
  engine::SceneObject& Offer(const std::string& title) {
    manager->ShowSpecificBonus(title);
    Frames(1);
    return *manager->activeButtons.back();
  }
  template <class E>
  E& EffectOf(engine::SceneObject& button) {
    return *button.GetComponent<E>();
  }
  // Presses the button as the player would (its action, then its shrink), a rest after the last.
  void Use(engine::SceneObject& button) {
    cooldown->ResetCooldown();
    ASSERT_TRUE(button.GetComponent<engine::UiButton>()->Click());
    Frames(1);
  }
  int Count(const std::string& type) const {
    int n = 0;
    for (int x = 0; x < field->GridWidth(); ++x)
      for (int z = 0; z < field->GridDepth(); ++z) n += TypeAt(x, z) == type ? 1 : 0;
    return n;
  }
  // What a paid use changes: coins and field (as rows).
  std::pair<int, std::vector<std::string>> State() const {
    std::vector<std::string> rows;
    for (int z = 0; z < field->GridDepth(); ++z) {
      std::string row;
      for (int x = 0; x < field->GridWidth(); ++x) row += TypeAt(x, z) + ",";
      rows.push_back(row);
    }
    return {Balance(), rows};
  }

  std::map<std::string, std::unique_ptr<engine::Sprite>> icons;
  engine::SceneObject* popup = nullptr;
};

TEST_F(BonusEffectsTest, AddColourTurnsTenTilesIntoTheColourNeedingFewestKeys) {
  Layout({"aacca", "cacac", "aacca", "cacac", "aacca"});
  TypedLock("a", 9, {0, 0, 8});
  TypedLock("b", 7, {2, 0, 8});
  SetBalance(30);
  engine::SceneObject& button = Offer("Add");
  auto& add = EffectOf<game::AddColorTiles>(button);
  EXPECT_EQ(add.TargetType(), "b");
  EXPECT_EQ(add.nameKey->sprite, icons["b"].get());
  Use(button);
  Seconds(0.4f);
  EXPECT_EQ(Count("b"), 10);
  EXPECT_EQ(Balance(), 10);
}

TEST_F(BonusEffectsTest, AddColourShowsItsCountButAsksForTen) {
  Layout({"aaaaa", "aaaaa", "aaaaa", "aaaaa", "aaaaa"});
  TypedLock("c", 8, {0, 0, 8});
  SetBalance(30);
  manager->ShowSpecificBonus("Add");
  engine::SceneObject& button = *manager->activeButtons.back();
  EffectOf<game::AddColorTiles>(button).TileCount = 15;
  Frames(1);
  EXPECT_EQ(EffectOf<game::AddColorTiles>(button).count->text, "15");
  Use(button);
  Seconds(0.4f);
  EXPECT_EQ(Count("c"), 10);
}

// Without an active lock it has nothing to add: it goes on its first frame and costs nothing.
TEST_F(BonusEffectsTest, EffectsWithoutATargetLeaveTheRowUnpaid) {
  Layout({"aabba", "ababa", "bbaab", "aaaaa", "bbbbb"});
  SetBalance(30);
  for (const char* title : {"Add", "Fly", "Swap"}) {
    SCOPED_TRACE(title);
    manager->ShowSpecificBonus(title);
    Frames(2);
    EXPECT_TRUE(manager->activeButtons.empty());
  }
  // Every type on the field has a lock: the colour of the lock needing the fewest keys.
  TypedLock("a", 9, {0, 0, 8});
  TypedLock("b", 8, {2, 0, 8});
  EXPECT_EQ(EffectOf<game::RemoveColorTiles>(Offer("Clear")).TargetType(), "b");
  EXPECT_EQ(Balance(), 30);
  EXPECT_FALSE(popup->ActiveSelf());
}

TEST_F(BonusEffectsTest, FlyColourFliesEveryTileOfTheColourWithMostLocks) {
  Layout({"abcab", "cabca", "bcabc", "abcab", "cabca"});
  TypedLock("a", 7, {2, 0, 8});
  TypedLock("a", 8, {4, 0, 8});
  TypedLock("b", 9, {0, 0, 8});
  SetBalance(25);
  std::vector<std::pair<int, std::string>> removed;
  field->OnTileGroupRemoved.Subscribe([&](int n, const std::string& t) { removed.emplace_back(n, t); });
  engine::SceneObject& button = Offer("Fly");
  EXPECT_EQ(EffectOf<game::FlyAllColors>(button).TargetType(), "a");
  const int as = Count("a");
  Use(button);
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0], std::make_pair(as, std::string("a")));
  EXPECT_EQ(Balance(), 5);
}

TEST_F(BonusEffectsTest, ClearColourRemovesATypeNoLockWants) {
  // A skull on the field and no lock of it: the skull may be the target, its icon the special one.
  Layout({"aaaaa", "aaaaa", "aasaa", "aaaaa", "aaaaa"});
  TypedLock("a", 9, {0, 0, 8});
  SetBalance(20);
  engine::SceneObject& button = Offer("Clear");
  EXPECT_EQ(EffectOf<game::RemoveColorTiles>(button).TargetType(), "skull");
  EXPECT_EQ(button.GetComponent<engine::UiImage>()->sprite, icons["skull"].get());
  Use(button);
  EXPECT_EQ(Count("skull"), 0);
  EXPECT_EQ(Balance(), 0);
}

TEST_F(BonusEffectsTest, ShuffleSortAndSwapRunTheirToolsOncePaid) {
  Layout({"abcab", "cabca", "bcabc", "abcab", "cabca"});
  TypedLock("b", 9, {0, 0, 8});
  TypedLock("c", 7, {2, 0, 8});
  SetBalance(60);
  Use(Offer("Sort"));
  Seconds(1.f);
  EXPECT_TRUE(field->tileSorter->IsSorted());
  EXPECT_EQ(Balance(), 40);

  engine::SceneObject& swap = Offer("Swap");
  auto& changer = EffectOf<game::TileTypeChanger>(swap);
  EXPECT_EQ(changer.fromTypeChange, "c");
  EXPECT_EQ(changer.toTypeChange, "b");
  // The colours show once the background has popped in.
  EXPECT_FALSE(changer.key_1->Owner().ActiveSelf());
  Seconds(0.55f);
  EXPECT_TRUE(changer.key_1->Owner().ActiveSelf());
  EXPECT_EQ(changer.key_1->sprite, icons["c"].get());
  EXPECT_EQ(changer.key_2->sprite, icons["b"].get());
  Use(swap);
  Seconds(3.f);
  EXPECT_EQ(Count("c"), 0);
  EXPECT_EQ(Balance(), 20);

  const auto before = State();
  Use(Offer("Shuffle"));
  Seconds(1.f);
  EXPECT_NE(State().second, before.second);
  EXPECT_EQ(Balance(), 0);
}

// A payment the displayed balance does not cover is refused: the popup shows, coins and field
// stay as they were. So does a use that would change nothing.
TEST_F(BonusEffectsTest, RefusedOrPointlessUsesLeaveCoinsAndFieldAlone) {
  Layout({"abcab", "cabca", "bcabc", "abcab", "cabca"});
  TypedLock("a", 9, {0, 0, 8});
  TypedLock("b", 8, {2, 0, 8});
  SetBalance(10);
  for (const char* title : {"Add", "Fly", "Clear", "Shuffle", "Sort", "Swap"}) {
    SCOPED_TRACE(title);
    const auto before = State();
    Use(Offer(title));
    Seconds(0.5f);
    EXPECT_EQ(State(), before);
    EXPECT_TRUE(popup->ActiveSelf());
    game::Coins::Instance->NotMoneyPopupClose();
  }

  // Targets gone stale: their colours ("a", "c", "b") left the field; the field is sorted and of
  // one type.
  SetBalance(100);
  engine::SceneObject& fly = Offer("Fly");
  engine::SceneObject& clear = Offer("Clear");
  engine::SceneObject& swap = Offer("Swap");
  EXPECT_EQ(EffectOf<game::RemoveColorTiles>(clear).TargetType(), "c");
  EXPECT_EQ(EffectOf<game::TileTypeChanger>(swap).fromTypeChange, "b");
  Layout({"ddddd", "ddddd", "ddddd", "ddddd", "ddddd"});
  for (engine::SceneObject* button : {&fly, &clear, &swap, &Offer("Sort"), &Offer("Shuffle")}) {
    const auto before = State();
    Use(*button);
    Seconds(0.5f);
    EXPECT_EQ(State(), before);
  }
  EXPECT_FALSE(popup->ActiveSelf());
}

TEST_F(BonusEffectsTest, TimeBackTurnsTheRoomBackThenShrinksAwayPaidOrNot) {
  auto& level = scene.CreateObject("Level");
  auto& link = level.AddComponent<game::TimerLink>();
  int steps = 0;
  link.TimerBackFunction.AddListener([&steps] { ++steps; });
  hub->currentTrialObject = &level;
  SetBalance(30);

  engine::SceneObject& button = Offer("TimeBack");
  Use(button);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(Balance(), 10);
  Seconds(0.2f);
  EXPECT_LT(button.transform.localScale.x, 1.f);
  Seconds(0.15f);
  EXPECT_TRUE(manager->activeButtons.empty());

  // Not enough coins: the timer stays and the button still goes.
  Use(Offer("TimeBack"));
  EXPECT_EQ(steps, 1);
  EXPECT_TRUE(popup->ActiveSelf());
  Seconds(0.35f);
  EXPECT_TRUE(manager->activeButtons.empty());

  // A level without a link is not charged.
  SetBalance(30);
  hub->currentTrialObject = &scene.CreateObject("Bare");
  Use(Offer("TimeBack"));
  EXPECT_EQ(Balance(), 30);
  Seconds(0.35f);
  EXPECT_TRUE(manager->activeButtons.empty());
}

}  // namespace
