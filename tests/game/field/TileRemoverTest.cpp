#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/Template.h"
#include "game/field/MultiPool.h"
#include "game/field/TileRemover.h"
#include "tests/game/field/FieldFixture.h"

namespace {

// A 5 x 6 field whose palette is "a" to "c"; "f" appears only where a test puts it, so the refill
// never brings it back. Column 0 holds "f" at z = 2 and z = 5, column 3 at z = 1.
class TileRemoverTest : public FieldFixture {
 protected:
  void SetUp() override {
    FieldFixture::SetUp();
    Build(5, 6);
    effect_ = std::make_unique<engine::Template>(prototypes.CreateObject("Explosion"));
    scene.BeginBuild();
    auto& effectsObject = scene.CreateObject("Effects");
    pools = &effectsObject.AddComponent<game::MultiPool>();
    game::MultiPool::Pool p;
    p.name = "explode_tile";
    p.prefab = effect_.get();
    p.maxSize = 4;
    pools->pools.push_back(p);
    remover = &scene.CreateObject("Remover").AddComponent<game::TileRemover>();
    remover->tileFieldGenerator = field;
    scene.EndBuild();
    Layout({"aabab", "babfa", "fbaba", "ababa", "babab", "fabab"});
    field->OnTileGroupRemoved.Subscribe([this](int n, const std::string& t) { removed.emplace_back(n, t); });
  }
  size_t EffectsOut() const { return 4 - pools->poolDictionary.at("explode_tile")->inactiveObjects.size(); }

  std::unique_ptr<engine::Template> effect_;
  game::MultiPool* pools = nullptr;
  game::TileRemover* remover = nullptr;
  std::vector<std::pair<int, std::string>> removed;
};

TEST_F(TileRemoverTest, RemovesTheSnapshotOneByOneInScanOrder) {
  remover->RemoveTilesOfType("f");
  // The first removal happens inside the call; the tile that stood at (0, 5) has not moved.
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0], std::make_pair(1, std::string("f")));
  EXPECT_EQ(TypeAt(0, 5), "f");
  EXPECT_EQ(EffectsOut(), 1u);
  Seconds(0.05f);
  EXPECT_EQ(removed.size(), 1u);
  Seconds(0.1f);
  EXPECT_EQ(removed.size(), 2u);
  EXPECT_EQ(TypeAt(0, 5), "b");  // the tile from z = 4 moved in
  Seconds(0.1f);
  ASSERT_EQ(removed.size(), 3u);
  for (const auto& r : removed) EXPECT_EQ(r, std::make_pair(1, std::string("f")));
  EXPECT_EQ(EffectsOut(), 3u);
  EXPECT_EQ(EmptyCells(), 0);
  EXPECT_TRUE(remover->IsRemoving());  // the wait after the last cell
  Seconds(0.1f);
  EXPECT_FALSE(remover->IsRemoving());

  // Nothing of the type left: no event, no effect, no wait.
  remover->RemoveTilesOfType("f");
  EXPECT_EQ(removed.size(), 3u);
  EXPECT_FALSE(remover->IsRemoving());
}

// The field changes during the wait after the first removal. A cell that no longer holds the type
// is left alone; a clear or a new deal ends the removal, so that the new field (here given an "f"
// where the old one had one) and the emptied cells are not touched.
TEST_F(TileRemoverTest, LeavesCellsThatChangedAndStopsOnClearOrDeal) {
  struct Case {
    const char* name;
    void (*change)(game::TileFieldGenerator&);
    size_t removals;
  };
  const Case cases[] = {
      {"retyped", [](game::TileFieldGenerator& f) { ASSERT_TRUE(f.TileAt(0, 5)->SetType("b")); }, 2},
      {"dealt again",
       [](game::TileFieldGenerator& f) {
         f.GenerateField();
         ASSERT_TRUE(f.TileAt(0, 5)->SetType("f"));
       },
       1},
      {"cleared", [](game::TileFieldGenerator& f) { f.ReturnAllTilesToPool(); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Layout({"aabab", "babfa", "fbaba", "ababa", "babab", "fabab"});
    removed.clear();
    remover->RemoveTilesOfType("f");
    ASSERT_EQ(removed.size(), 1u);
    c.change(*field);
    Seconds(0.5f);
    EXPECT_EQ(removed.size(), c.removals);
    EXPECT_FALSE(remover->IsRemoving());
  }
  EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "Попытка вернуть"));
}

}  // namespace
