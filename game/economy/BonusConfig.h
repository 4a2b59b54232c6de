#pragma once
#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/ClassBuilder.h"
#include "game/economy/BonusParameters.h"

namespace game {

// The bonus catalogue (content: configs/BonusConfig). The entries are shared: every reader sees
// the same entry, and what the shop changes in them lasts until the game ends (nothing is saved).
// Titles are unique: content refuses a catalogue that repeats one.
class BonusConfig : public engine::Asset {
 public:
  // A copy of the list in catalogue order (the entries themselves are not copied).
  std::vector<BonusParameters*> GetAllBonuses();
  // The first entry with exactly this title, or none.
  BonusParameters* GetBonusParameters(const std::string& bonusName);

  std::vector<BonusParameters>& Bonuses() { return bonuses; }

  static std::string Check(const BonusConfig& config);
  static void Describe(engine::ClassBuilder<BonusConfig>& b);

 private:
  std::vector<BonusParameters> bonuses;
};

}  // namespace game
