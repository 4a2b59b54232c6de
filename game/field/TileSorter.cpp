/*
 * Counts the tiles per type, expands the counts into one flat list of wanted types, and walks the
 * field in the same row order to compare or rewrite its tiles against that list. The sort is a
 * routine that pauses after each change, while the queries count afresh on each call and finish at
 * once. Counting needs `tileFieldGenerator` to be set.
 */
#include "game/field/TileSorter.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/field/TileFieldGenerator.h"
#include "game/field/TileItem.h"

namespace game {

void TileSorter::Describe(engine::ClassBuilder<TileSorter>& b) {
  b.Name("TileSorter")
      .Field("tileFieldGenerator", &TileSorter::tileFieldGenerator)
      .Field("delayBetweenTiles", &TileSorter::delayBetweenTiles)
      .Method("SortTiles", &TileSorter::SortTiles)
      .Method("LogTileGroupsInfo", &TileSorter::LogTileGroupsInfo);
}

TileSorter::TypeCounts TileSorter::CountTypes() const {
  TypeCounts counts;
  const TileFieldGenerator& field = *tileFieldGenerator;
  for (int z = 0; z < field.GridDepth(); ++z)
    for (int x = 0; x < field.GridWidth(); ++x)
      if (const TileItem* tile = field.TileAt(x, z)) {
        const std::string& type = tile->GetTileType();
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == type; });
        if (it == counts.end())
          counts.emplace_back(type, 1);
        else
          ++it->second;
      }
  // Stable, so types with equal counts keep their order of first sight and repeated counts of an
  // unchanged field give the same sequence.
  std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  return counts;
}

std::vector<std::string> TileSorter::TargetSequence(const TypeCounts& counts) {
  std::vector<std::string> sequence;
  // Counts of A 5 and B 3 give A A A A A B B B; on a full field four wide, row 0 is then all A and
  // row 1 reads A B B B.
  for (const auto& [type, count] : counts) sequence.insert(sequence.end(), static_cast<size_t>(count), type);
  return sequence;
}

void TileSorter::SortTiles() { StartRoutine(SortRoutine()); }

engine::Routine TileSorter::SortRoutine() {
  const std::vector<std::string> sequence = TargetSequence(CountTypes());
  size_t index = 0;
  // The field is read live: taps and refills change it between two steps. Tiles beyond the ones
  // counted at the start (a refill after a clear) have no place in the sequence and stay.
  for (int z = 0; tileFieldGenerator && z < tileFieldGenerator->GridDepth(); ++z)
    for (int x = 0; tileFieldGenerator && x < tileFieldGenerator->GridWidth() && index < sequence.size(); ++x) {
      TileItem* tile = tileFieldGenerator->TileAt(x, z);
      // An empty cell uses up no entry, so a run continues across gaps.
      if (!tile) continue;
      const std::string& wanted = sequence[index++];
      // A tile that is right already uses up its entry but costs no delay.
      if (tile->GetTileType() == wanted) continue;
      tile->SetType(wanted);
      co_await engine::WaitSeconds(delayBetweenTiles);
    }
  engine::Log::Info("Tiles sorted and distributed gradually on the field, prioritizing X-axis.");
}

bool TileSorter::IsSorted() const {
  // Nothing suspends between the count and the walk, so there is one entry per tile and `index`
  // stays in range.
  const std::vector<std::string> sequence = TargetSequence(CountTypes());
  const TileFieldGenerator& field = *tileFieldGenerator;
  size_t index = 0;
  for (int z = 0; z < field.GridDepth(); ++z)
    for (int x = 0; x < field.GridWidth(); ++x)
      if (const TileItem* tile = field.TileAt(x, z))
        if (tile->GetTileType() != sequence[index++]) return false;
  return true;
}

void TileSorter::LogTileGroupsInfo() {
  engine::Log::Info("Tile Groups Analysis:");
  for (const auto& [type, count] : CountTypes()) engine::Log::Info("Type: {0}, Count: {1}", type, count);
}

int TileSorter::GetLargestGroupSize() const {
  const TypeCounts counts = CountTypes();
  // The counts come sorted, so the front entry is the largest.
  return counts.empty() ? 0 : counts.front().second;
}

std::string TileSorter::GetMostCommonTileType() const {
  const TypeCounts counts = CountTypes();
  return counts.empty() ? std::string() : counts.front().first;
}

}  // namespace game
