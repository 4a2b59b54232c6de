/*
 * Runs forty rounds of random play against an auto-match grid. Each round puts a new grid on a new
 * object, with settings drawn from ordinary, zero, negative and non-finite values, then makes
 * sixty random moves and calls CheckCells after each. CheckCells takes no argument, so the
 * fixture's `grid` must point at the round's own grid before the first move.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/game/automatch/GridFixture.h"

namespace {

class GridFuzzTest : public GridFixture {
 protected:
  static float Pick(std::initializer_list<float> values) {
    // The upper bound has to be exclusive: with seven values the index runs from 0 to 6, and 7
    // would read past the list.
    const int i = engine::Random::Range(0, static_cast<int>(values.size()));
    return *(values.begin() + i);
  }
};

// Grids made from any content values, pressed, built, reset, cleared and given tools at random,
// with tiles made to record wrong cells and locks asking for any number of keys: no fault, no
// cell holding a pooled tile, and the count of strays always right.
TEST_F(GridFuzzTest, AnyValuesAndAnyOrderOfOperations) {
  constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  Build(1, 1);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    auto& o = scene.CreateObject("Fuzz" + std::to_string(round));
    auto* g = &o.AddComponent<game::AutoMatchGridManager>();
    g->tileConfig = round % 7 == 3 ? nullptr : &config;
    g->gridWidth = engine::Random::Range(-3, 14);
    g->gridHeight = engine::Random::Range(-3, 14);
    g->tileSize = Pick({1.f, 0.f, -1.f, 0.7f, kNan, kInf, 1e30f});
    g->spawnDepth = Pick({2.f, 0.f, -5.f, kNan, kInf});
    g->activeColorTileTypesCount = engine::Random::Range(-2, 10);
    g->clickCooldown = Pick({0.f, 0.f, 0.f, 0.5f, -1.f, kNan});
    g->difficultyManager = difficulty;
    auto& tools = o.AddComponent<game::SpecialTiles>();
    tools.gridManager = g;
    tools.difficultyManager = difficulty;
    g->specialTiles = &tools;
    auto& adder = o.AddComponent<game::RandomTileAdder>();
    adder.gridManager = g;
    adder.tileTypeToAdd = round % 5 == 0 ? "skull" : "b";
    // The two ends are drawn apart, so the range may be reversed (4 to 3) or have NaN at either
    // end.
    difficulty->difficultyRange.colorCount = {Pick({3.f, 4.f, kNan}), Pick({3.f, 6.f, kNan})};
    AddLock(kColours[static_cast<size_t>(round % 6)], engine::Random::Range(-3, 40), {0, 0, 5});
    Frames(1);
    g->CreateGrid();
    // The wait grows with the cells actually made: 13 x 13 gives 169 * 0.025 + 0.1, about 4.3 s.
    Seconds(0.025f * static_cast<float>(g->Width() * g->Height()) + 0.1f);
    grid = g;

    for (int step = 0; step < 60; ++step) {
      // An empty grid counts as 1 x 1 here, so the ranges below keep their order. Coordinates run
      // from -1 to w or h, one step outside on both sides.
      const int w = std::max(g->Width(), 1), h = std::max(g->Height(), 1);
      const int x = engine::Random::Range(-1, w + 1), z = engine::Random::Range(-1, h + 1);
      switch (engine::Random::Range(0, 30)) {
        case 0: engine::Input::InjectKey("G"); break;
        case 1: engine::Input::InjectKey("V"); break;
        case 2: engine::Input::InjectKey("S"); break;
        case 3: engine::Input::InjectKey("T"); break;
        case 4: g->ResetGrid(engine::Random::Range(0, 2) == 1); break;
        case 5: g->SetActiveColorTileTypesCount(engine::Random::Range(-2, 9)); break;
        case 6:
          if (game::AutoTile* t = g->AutoTileAt(x, z)) t->SetGridPosition(engine::Random::Range(-1, w + 1), z);
          break;
        case 7: g->RemoveTile(x, z); break;
        case 8: tools.ClearSpecialTiles(); break;
        case 9: g->ValidateGrid(); break;
        // Twenty of the thirty draws land here. The tile may be null, so presses on nothing are
        // tried too.
        default: g->OnTileClicked(g->AutoTileAt(x, z)); break;
      }
      Frames(engine::Random::Range(1, 12));
      CheckCells();
    }
    Seconds(2.f);
    CheckCells();
    scene.Destroy(o);
    Frames(1);
  }
  grid = nullptr;
  // Content faults are reported, never thrown through a frame.
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, " on '"));
}

}  // namespace
