/*
 * Holds the list of bonuses and looks them up by exact title, handing out pointers into its own
 * vector so that a change made through one is seen by all readers.
 */
#include "game/economy/BonusConfig.h"

#include <algorithm>
#include <unordered_map>

namespace game {

void BonusConfig::Describe(engine::ClassBuilder<BonusConfig>& b) {
  b.Name("BonusConfig").Field("bonuses", &BonusConfig::bonuses).Within(0, 100).Check(&BonusConfig::Check);
}

// For titles A, B, A the third emplace fails and the message names entries 0 and 2, counted from
// zero.
std::string BonusConfig::Check(const BonusConfig& config) {
  std::unordered_map<std::string, size_t> seen;
  for (size_t i = 0; i < config.bonuses.size(); ++i) {
    const std::string& title = config.bonuses[i].title;
    if (auto [at, fresh] = seen.emplace(title, i); !fresh)
      return "bonus title '" + title + "' is used by entries " + std::to_string(at->second) + " and " +
             std::to_string(i) + "; titles are the bonuses' keys";
  }
  return "";
}

// The pointers stay valid only while the vector is not resized, which callers of Bonuses() could
// do.
std::vector<BonusParameters*> BonusConfig::GetAllBonuses() {
  std::vector<BonusParameters*> all;
  all.reserve(bonuses.size());
  for (BonusParameters& entry : bonuses) all.push_back(&entry);
  return all;
}

BonusParameters* BonusConfig::GetBonusParameters(const std::string& bonusName) {
  auto it =
      std::find_if(bonuses.begin(), bonuses.end(), [&](const BonusParameters& e) { return e.title == bonusName; });
  return it == bonuses.end() ? nullptr : &*it;
}

}  // namespace game
