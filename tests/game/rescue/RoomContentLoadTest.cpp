#include <gtest/gtest.h>

#include <string>

#include "app/ClassSetup.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/ContentError.h"
#include "engine/content/Template.h"

namespace {

// Counts and sizes that no phone can use are refused when the content loads, naming the file and
// the field: a gas path that takes no one, a water room that asks for thousands of boxes, a card
// of a negative amount.
TEST(RoomContentLoadTest, CountsOutOfRangeAreRefusedAtLoad) {
  app::RegisterAllClasses();
  engine::AssetDatabase db{TR_TEST_DIR "/game/rescue/data"};
  app::PrepareAssets(db);
  struct Case {
    const char* id;
    const char* says;
  };
  const Case cases[] = {{"templates/gas_room_crowded", "0 is out of range; it must be from 1 to 1000"},
                        {"templates/water_room_many", "2000 is out of range; it must be from 0 to 64"},
                        {"templates/cards_too_rich", "-1 is out of range; it must be from 0 to 1000000"}};
  for (const Case& c : cases) {
    try {
      db.Load<engine::Template>(c.id);
      ADD_FAILURE() << c.id << " loaded";
    } catch (const engine::ContentError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(c.id), std::string::npos) << what;
      EXPECT_NE(what.find(c.says), std::string::npos) << what;
    }
  }
}

}  // namespace
