#include <gtest/gtest.h>

#include <set>

#include "tests/game/field/FieldFixture.h"

namespace {

class LockTest : public FieldFixture {
 protected:
  // A 5 x 5 field whose row 0 is one group of `a` across columns 0..2 (centre (1, 0, 0)).
  void FieldWithGroup() {
    Layout({"aaabc",
            "bcbcb",
            "cbcbc",
            "bcbcb",
            "cbcbc"});
  }
};

// 7 to maxKeys - 1 above 7, exactly 7 at 7, maxKeys + 1 to 7 below.
TEST_F(LockTest, KeyCountsAreDrawnFromSevenTowardsMaxKeys) {
  struct Case {
    int maxKeys;
    std::set<int> expected;
  };
  const Case cases[] = {{3, {4, 5, 6, 7}}, {7, {7}}, {10, {7, 8, 9}}};
  Build();
  field->availableColorTileTypes.clear();  // the locks stay unregistered; the draw comes first
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "maxKeys " << c.maxKeys);
    hub->maxKeys = c.maxKeys;
    std::vector<game::Lock*> locks;
    for (int i = 0; i < 40; ++i) locks.push_back(&AddLock("Lock" + std::to_string(i), {}));
    Frames(1);
    std::set<int> drawn;
    for (game::Lock* l : locks) {
      drawn.insert(l->needKeys);
      EXPECT_EQ(l->currentKeys, l->needKeys);
    }
    EXPECT_EQ(drawn, c.expected);
  }
  EXPECT_EQ(log.Count("No active tile types."), 120);
}

// The first locks spread over the palette, the next ones double up, the seventh finds no type.
TEST_F(LockTest, TheRegistrySpreadsTypesThenDoublesThenRefuses) {
  Build();
  field->availableColorTileTypes = {"a", "b", "c"};
  std::vector<game::Lock*> locks;
  for (int i = 0; i < 7; ++i) locks.push_back(&AddLock("Lock" + std::to_string(i), {}));
  Frames(1);
  std::set<std::string> firstThree, nextThree;
  for (int i = 0; i < 3; ++i) firstThree.insert(locks[i]->TypeLock());
  for (int i = 3; i < 6; ++i) nextThree.insert(locks[i]->TypeLock());
  EXPECT_EQ(firstThree, (std::set<std::string>{"a", "b", "c"}));
  EXPECT_EQ(nextThree, (std::set<std::string>{"a", "b", "c"}));
  EXPECT_EQ(locks[6]->TypeLock(), "");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Невозможно назначить уникальный тип замка. Все типы достигли лимита."));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Не удалось назначить тип замка."));
  for (const char* t : {"a", "b", "c"}) EXPECT_EQ(registry->GetLocksForType(t).size(), 2u);
  // Each lock shows its colour's visual, counter included.
  for (int i = 0; i < 6; ++i) {
    ASSERT_NE(locks[i]->counter.Get(), nullptr);
    EXPECT_EQ(locks[i]->counter->text, "7");
  }
  EXPECT_EQ(locks[6]->counter.Get(), nullptr);
}

TEST_F(LockTest, AFreedPlaceGoesToTheNextNewTypeLastFreedFirst) {
  Build();
  auto& o = scene.CreateObject("Locks");
  std::vector<game::Lock*> l;
  for (int i = 0; i < 5; ++i) l.push_back(&o.AddComponent<game::Lock>());
  ASSERT_TRUE(registry->RegisterLock("a", l[0]));
  ASSERT_TRUE(registry->RegisterLock("b", l[1]));
  ASSERT_TRUE(registry->RegisterLock("c", l[2]));
  EXPECT_TRUE(registry->RegisterLock("c", l[3]));
  EXPECT_FALSE(registry->RegisterLock("c", l[4]));  // two a type
  registry->UnregisterLock("a", l[0]);
  registry->UnregisterLock("b", l[1]);
  registry->UnregisterLock("b", l[1]);  // not there any more: nothing changes
  ASSERT_TRUE(registry->RegisterLock("d", l[0]));
  ASSERT_TRUE(registry->RegisterLock("e", l[1]));
  EXPECT_EQ(registry->GetRegisteredLockTypes(), (std::vector<std::string>{"e", "d", "c"}));
  // Full colours: only types holding one lock are offered, whatever the palette says.
  for (int i = 0; i < 10; ++i) {
    auto t = registry->GetAvailableLockType({"c", "d", "e"});
    ASSERT_TRUE(t);
    EXPECT_TRUE(*t == "d" || *t == "e");
  }
  registry->ResetRegistry();
  EXPECT_TRUE(registry->GetRegisteredLockTypes().empty());
  ASSERT_TRUE(registry->RegisterLock("f", l[0]));
  EXPECT_EQ(registry->GetRegisteredLockTypes(), (std::vector<std::string>{"f"}));
}

// The whole group goes to the lock nearest its centre (1, 0, 0), even beyond what it needs; a tie
// goes to the lock registered first.

TEST_F(LockTest, TheNearerLockReceivesEveryKey) {
  Build();
  field->availableColorTileTypes = {"a"};
  game::Lock& first = AddLock("First", {1, 0, -6});
  Frames(1);
  game::Lock& second = AddLock("Second", {1, 0, -3});
  Frames(1);
  ASSERT_EQ(second.TypeLock(), "a");
  FieldWithGroup();
  field->HandleTileClick(0, 0);
  Seconds(1.2f);
  EXPECT_EQ(first.currentKeys, 7);
  EXPECT_EQ(second.currentKeys, 4);
}

TEST_F(LockTest, AtEqualDistancesTheFirstRegisteredLockWins) {
  Build();
  field->availableColorTileTypes = {"a"};
  game::Lock& first = AddLock("First", {-2, 0, 0});
  Frames(1);
  game::Lock& second = AddLock("Second", {4, 0, 0});
  Frames(1);
  FieldWithGroup();
  field->HandleTileClick(0, 0);
  Seconds(1.2f);
  EXPECT_EQ(first.currentKeys, 4);
  EXPECT_EQ(second.currentKeys, 7);
}

TEST_F(LockTest, AnOpenedLockIsPassedOverAndWithoutALockTheGroupFalls) {
  Build();
  field->availableColorTileTypes = {"a"};
  game::Lock& near = AddLock("Near", {1, 0, -2});
  Frames(1);
  game::Lock& far = AddLock("Far", {1, 0, -8});
  Frames(1);
  near.AddKeys(7);
  ASSERT_TRUE(near.IsComplete());
  FieldWithGroup();
  field->HandleTileClick(0, 0);
  Seconds(1.2f);
  EXPECT_EQ(near.currentKeys, 0);
  EXPECT_EQ(far.currentKeys, 4);
  far.AddKeys(4);
  FieldWithGroup();
  field->HandleTileClick(0, 0);
  Seconds(1.2f);
  EXPECT_EQ(far.currentKeys, 0);  // opened: the group fell
  EXPECT_EQ(flyPool->FreeTiles().size(), flyPool->AllTiles().size());
}

// More keys than needed: the lock opens once, at the seventh; the rest only pop it. Twenty-five
// flying tiles from a pool of twenty: five are made, and all twenty-five come back.
TEST_F(LockTest, TwentyFiveKeysOpenALockOnceAndGrowThePoolByFive) {
  Build();
  field->availableColorTileTypes = {"a"};
  game::Lock& lock = AddLock("Lock", {2, 0, -3});
  int completions = 0;
  lock.completeAction.AddListener([&] { ++completions; });
  Frames(1);
  auto* top = lock.lockTop->GetComponent<engine::RigidBody>();
  ASSERT_TRUE(top->kinematic);
  Layout({"aaaaa", "aaaaa", "aaaaa", "aaaaa", "aaaaa"});
  field->availableColorTileTypes = {"b"};  // the refill is not one group again
  field->HandleTileClick(2, 2);
  Frames(1);
  EXPECT_EQ(flyPool->AllTiles().size(), 25u);
  Seconds(1.6f);
  EXPECT_EQ(lock.currentKeys, -18);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(lock.IsComplete());
  EXPECT_FALSE(lock.active);
  EXPECT_EQ(lock.GetTransform().Parent(), nullptr);
  EXPECT_FALSE(lock.counter->Owner().ActiveSelf());
  EXPECT_FALSE(top->kinematic);
  EXPECT_EQ(lock.counter->text, "-18");
  EXPECT_EQ(flyPool->FreeTiles().size(), 25u);
  // Registered but not live until it destroys itself, 2 s after the burst.
  EXPECT_EQ(registry->GetRegisteredLockTypes(), std::vector<std::string>{"a"});
  EXPECT_TRUE(registry->GetLocksForType("a").empty());
  Seconds(1.5f);
  EXPECT_TRUE(registry->GetRegisteredLockTypes().empty());
}

// A registered lock without a visual still counts, opens and bursts what it has.
TEST_F(LockTest, ALockWithoutAVisualStillOpens) {
  Build();
  field->availableColorTileTypes = {"a"};
  game::Lock& lock = AddLock("Bare", {}, false);
  int completions = 0;
  lock.completeAction.AddListener([&] { ++completions; });
  Frames(1);
  ASSERT_EQ(lock.TypeLock(), "a");
  EXPECT_EQ(lock.instantiatedLockPrefab.Get(), nullptr);
  lock.AddKeys(7);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(lock.active);
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "Bare"));
  Seconds(2.1f);
  EXPECT_EQ(scene.Find("Bare"), nullptr);
}

// Skulls fly to the human nearest the group's centre; the first arrival takes the human.
TEST_F(LockTest, SkullsFlyToTheNearestHumanOrFall) {
  Build();
  field->availableColorTileTypes = {"b"};
  engine::SceneObject& far = Human("Far", {1, 0, -9});
  engine::SceneObject& near = Human("Near", {1, 0, -3});
  Layout({"sssbc", "bcbcb", "cbcbc", "bcbcb", "cbcbc"});
  field->HandleTileClick(1, 0);
  Seconds(1.2f);
  EXPECT_EQ(scene.Find("Near"), nullptr);
  EXPECT_EQ(scene.Find("Far"), &far);
  (void)near;
  scene.Destroy(far);
  Frames(1);
  Layout({"sssbc", "bcbcb", "cbcbc", "bcbcb", "cbcbc"});
  field->HandleTileClick(1, 0);
  Seconds(1.2f);
  EXPECT_EQ(flyPool->FreeTiles().size(), flyPool->AllTiles().size());
}

}  // namespace

namespace {

// Switched off, a lock leaves the registry; switched on again it does not come back (its start
// runs once), so it gets no more keys.
TEST_F(LockTest, ALockSwitchedOffAndOnStaysOutOfTheRegistry) {
  Build();
  field->availableColorTileTypes = {"a", "b"};
  game::Lock& lock = AddLock("Lock", {});
  Frames(1);
  const std::string type = lock.TypeLock();
  ASSERT_EQ(registry->GetLocksForType(type).size(), 1u);
  lock.Owner().SetActive(false);
  lock.Owner().SetActive(true);
  Frames(1);
  EXPECT_TRUE(registry->GetLocksForType(type).empty());
  EXPECT_TRUE(registry->GetRegisteredLockTypes().empty());
  // The field's query for a type no lock claims sees only the field's own types.
  Layout({"aaaaa", "aaaaa", "aaaaa", "aaaaa", "aaaab"});
  ASSERT_TRUE(registry->RegisterLock("a", &lock));
  EXPECT_EQ(field->GetTileTypeWithoutLock(), "b");
  ASSERT_TRUE(registry->RegisterLock("b", &lock));
  EXPECT_EQ(field->GetTileTypeWithoutLock(), "");
}

}  // namespace
