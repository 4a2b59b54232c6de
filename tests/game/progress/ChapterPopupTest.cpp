#include <gtest/gtest.h>

#include "ProgressFixture.h"
#include "engine/render/Sprite.h"
#include "engine/services/Haptics.h"

namespace {

class ChapterPopupTest : public ProgressFixture {
 protected:
  void SetUp() override {
    ProgressFixture::SetUp();
    Build({4, 4, 4, 4, 4, 4});
  }
};

// The counter is the catalogue index plus one (not the header's counting number) and the level.
TEST_F(ChapterPopupTest, ShowFillsTheCardFromTheChapter) {
  engine::Sprite picture, villain;
  config.chapters[4].chapterPreview = &picture;
  config.chapters[4].enemyPreview = &villain;
  struct Case {
    int chapter, level;
    const char* counter;
  };
  for (const Case& c : {Case{0, 0, "1-1"}, Case{2, 0, "3-1"}, Case{4, 2, "5-3"}}) {
    card->Show(c.chapter, c.level, config.chapters[static_cast<size_t>(c.chapter)], {});
    EXPECT_EQ(card->chapterCounter->text, c.counter);
    EXPECT_EQ(card->chapterLabel->text, "Chapter " + std::to_string(c.chapter + 1));
    EXPECT_EQ(card->chapterDescription->text, "About chapter " + std::to_string(c.chapter + 1));
  }
  EXPECT_TRUE(CardShown());
  EXPECT_EQ(card->chapterPrv->sprite, &picture);
  EXPECT_EQ(card->enemyPrv->sprite, &villain);
  card->Hide();
  EXPECT_FALSE(CardShown());
}

// Shows replace the card's own handler, never the calls wired in content; Play hides the card,
// runs the last action once, brings the backdrop back to full and gives a pulse.
TEST_F(ChapterPopupTest, PlayRunsOnlyTheLastShownActionOnce) {
  Frames(1);  // the hub's start-up shows the card and fades the backdrop to 0.6
  Seconds(0.4f);
  engine::Material* backdrop = hub->tailMeshRendererBg->GetMaterial(0);
  ASSERT_FLOAT_EQ(backdrop->color.a, 0.6f);

  auto& wired = scene.CreateObject("Wired");
  card->PlayButton->onClick.AddCall({&wired, "SceneObject", "SetActive", engine::MethodArg{false}});
  int first = 0, second = 0;
  card->Show(1, 2, config.chapters[1], [&] { ++first; });
  card->Show(1, 2, config.chapters[1], [&] { ++second; });
  EXPECT_EQ(card->PlayButton->onClick.ListenerCount(), 1u);

  engine::Haptics::ClearRecorded();
  ASSERT_TRUE(card->PlayButton->Click());
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(CardShown());
  EXPECT_FALSE(wired.ActiveSelf());
  EXPECT_EQ(engine::Haptics::Recorded(), std::vector<engine::HapticType>{engine::HapticType::Medium});
  Seconds(0.35f);
  EXPECT_FLOAT_EQ(backdrop->color.a, 1.f);
}

}  // namespace
