#pragma once

namespace game {

// One cell of a tile field: column x, row z.
struct TileCell {
  int x = 0;
  int z = 0;
  bool operator==(const TileCell&) const = default;
};

}  // namespace game
