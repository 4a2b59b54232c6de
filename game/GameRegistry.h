#pragma once

namespace game {

// Makes every game component and asset class known to content by name.
void RegisterGameClasses();

}  // namespace game
