/*
 * Tests the villains list: building one row per chapter, marking and scrolling to the current one,
 * and loading a chapter by pressing its row. SetUp builds the hub's scene first and then adds the
 * popup, the scroll view and a prototype row; the rows themselves appear during the first frame,
 * so each test starts with Frames(1). The list and the hub share the same catalogue. Showing the
 * list pauses the patience manager and hiding it resumes it, which the tests follow together with
 * the popup's state.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ProgressFixture.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/VerticalLayout.h"
#include "game/progress/VillainInfo.h"
#include "game/progress/VillainsProgress.h"

namespace {

using engine::SceneObject;

// The hub's scene plus a villains list on a 720 x 1280 canvas: a 600-unit viewport over rows of
// 150 units, 10 apart, built from an inactive row whose button is wired as in the game's scene
// (load the row's chapter, then close the list).
class VillainsProgressTest : public ProgressFixture {
 protected:
  // The base SetUp has to come first, as it makes the scene current, and Build fills the catalogue
  // that the loop over chapters below relies on.
  void SetUp() override {
    ProgressFixture::SetUp();
    Build({4, 4, 4, 4, 4, 4});
    auto& canvasObject = scene.CreateObject("Canvas");
    canvasObject.AddComponent<engine::Canvas>().referenceResolution = {720, 1280};
    auto& listObject = Element("List", canvasObject, {720, 1280});
    list = &listObject.AddComponent<game::VillainsProgress>();
    auto& popup = Element("Popup", listObject, {720, 1280});
    popup.SetActive(false);
    auto& viewport = Element("Scroll", popup, {600, 600});
    scroll = &viewport.AddComponent<engine::ScrollView>();
    auto& content = Element("Content", viewport, {0, 0});
    auto& contentRect = *content.GetComponent<engine::UiRect>();
    // Anchored and pivoted at the top edge of the viewport, so the content grows downwards as rows
    // are added.
    contentRect.SetAnchorMin({0, 1});
    contentRect.SetAnchorMax({1, 1});
    contentRect.SetPivot({0.5f, 1});
    auto& layout = content.AddComponent<engine::VerticalLayout>();
    // Six rows of 150 with five gaps of 10 make 950 units, which leaves 350 units to scroll in the
    // 600-unit viewport.
    layout.spacing = 10;
    layout.controlChildWidth = true;
    layout.fitToContent = true;
    scroll->content = &contentRect;
    // A leftover child that building the rows has to remove; otherwise it would count as a seventh
    // row.
    Element("Stale", content, {0, 150});

    // The prototype sits under the list and not in the content, so it is neither laid out nor
    // cleared with the rows. Its pivot is at the bottom edge, so a row's position is not its
    // centre.
    prototype = &Element("Row", listObject, {0, 150});
    prototype->GetComponent<engine::UiRect>()->SetPivot({0.5f, 0});
    auto& button = prototype->AddComponent<engine::UiButton>();
    // The call names the prototype as its target, so each copied row has to call its own
    // VillainInfo instead. Pressing row 3 in the first test shows this by loading chapter 3.
    button.onClick.AddCall({prototype, "VillainInfo", "PressChapter", {}});
    button.onClick.AddCall({&listObject, "VillainsProgress", "HideVillainsProgress", {}});
    auto& info = prototype->AddComponent<game::VillainInfo>();
    info.preview = &Element("Preview", *prototype, {100, 100}).AddComponent<engine::UiImage>();
    info.previewEnemy = &Element("Enemy", *prototype, {50, 50}).AddComponent<engine::UiImage>();
    info.label = &Element("Name", *prototype, {300, 40}).AddComponent<engine::UiLabel>();
    info.label->text = "template name";
    info.description = &Element("Description", *prototype, {300, 80}).AddComponent<engine::UiLabel>();
    info.selector = &Element("Selector", *prototype, {600, 150});
    prototype->SetActive(false);

    for (size_t c = 0; c < config.chapters.size(); ++c) {
      // Each chapter gets two sprites of its own, so comparing pointers is enough to see that a
      // row shows the right pictures. The catalogue only points to them; the vector owns them.
      sprites.push_back(std::make_unique<engine::Sprite>());
      config.chapters[c].chapterPreview = sprites.back().get();
      sprites.push_back(std::make_unique<engine::Sprite>());
      config.chapters[c].enemyPreview = sprites.back().get();
    }
    list->levelConfig = &config;
    list->container = &contentRect;
    list->villainInfoPrefab = prototype;
    list->scrollRect = scroll;
    list->villainsProgressPopup = &popup;
  }

  SceneObject& Element(const char* name, SceneObject& parent, engine::Vector2 size) {
    auto& o = scene.CreateObject(name, &parent.transform);
    o.AddComponent<engine::UiRect>().SetSizeDelta(size);
    return o;
  }
  // The list's show and hide are reached only through content wiring: call them by name.
  void Run(const char* method) { list->Class().FindMethod(method)->invoke(list, {}); }
  // Collects every marked row, so a mark left on the previous chapter fails a test just as a
  // missing one does.
  std::vector<int> SelectedRows() const {
    std::vector<int> out;
    for (size_t i = 0; i < list->villainInfos.size(); ++i)
      if (list->villainInfos[i]->selector->ActiveSelf()) out.push_back(static_cast<int>(i));
    return out;
  }
  // Measured from the bounds on the canvas, so rows and viewport can be compared whatever their
  // pivots and parents.
  float CentreY(const SceneObject& o) const { return o.GetComponent<engine::UiRect>()->CanvasBounds().Center().y; }

  std::vector<std::unique_ptr<engine::Sprite>> sprites;
  game::VillainsProgress* list = nullptr;
  engine::ScrollView* scroll = nullptr;
  SceneObject* prototype = nullptr;
};

TEST_F(VillainsProgressTest, RowsFollowTheCatalogueAndAPressLoadsTheRowsChapter) {
  Frames(1);
  const auto& rows = list->villainInfos;
  ASSERT_EQ(rows.size(), 6u);
  ASSERT_EQ(list->container->GetTransform().ChildCount(), 6);  // the stale child is gone
  for (int i = 0; i < 6; ++i) {
    const game::VillainInfo& row = *rows[static_cast<size_t>(i)];
    EXPECT_EQ(row.GetTransform().GetSiblingIndex(), i);
    EXPECT_TRUE(row.Owner().ActiveSelf());
    EXPECT_EQ(row.label->text, "Chapter " + std::to_string(i + 1));
    EXPECT_EQ(row.description->text, "About chapter " + std::to_string(i + 1));
    EXPECT_EQ(row.preview->sprite, config.chapters[static_cast<size_t>(i)].chapterPreview);
    EXPECT_EQ(row.previewEnemy->sprite, config.chapters[static_cast<size_t>(i)].enemyPreview);
  }
  EXPECT_EQ(SelectedRows(), std::vector<int>{0});
  // Filling the rows must leave the prototype inactive and its texts unchanged.
  EXPECT_FALSE(prototype->ActiveSelf());
  EXPECT_EQ(prototype->GetComponent<game::VillainInfo>()->label->text, "template name");

  Run("ShowVillainsProgress");
  EXPECT_TRUE(patience->isPaused);
  // One click runs both wired calls: the chapter loads and its card appears, then the list closes
  // and patience resumes.
  ASSERT_TRUE(rows[3]->Owner().GetComponent<engine::UiButton>()->Click());
  EXPECT_EQ(hub->currentChapterIndex, 3);
  EXPECT_EQ(hub->currentLevelIndex, 0);
  EXPECT_TRUE(CardShown());
  // The counter is 1-based: chapter index 3 and level index 0 read as "4-1".
  EXPECT_EQ(card->chapterCounter->text, "4-1");
  EXPECT_FALSE(list->villainsProgressPopup->ActiveSelf());
  EXPECT_FALSE(patience->isPaused);
}

// Showing marks the hub's chapter and scrolls its row to the viewport's middle as far as the
// ends of the list allow; a list no taller than its viewport stays at the top.
TEST_F(VillainsProgressTest, ShowingMarksAndScrollsToTheCurrentChapter) {
  Frames(1);
  const SceneObject& viewport = scroll->Owner();

  hub->currentChapterIndex = 2;
  Run("ShowVillainsProgress");
  EXPECT_EQ(SelectedRows(), std::vector<int>{2});
  // The row's centre lies 2 * 160 + 75 = 395 units below the top of the content. Bringing it to
  // the viewport's middle at 300 takes a scroll of 95 out of 350, so neither end of the list
  // interferes.
  EXPECT_NEAR(CentreY(list->villainInfos[2]->Owner()), CentreY(viewport), 0.5f);
  EXPECT_TRUE(patience->isPaused);
  Run("HideVillainsProgress");
  EXPECT_FALSE(patience->isPaused);

  struct Case {
    int chapter;
    float viewportHeight;
    float position;
  };
  // Position 1 is the top and 0 the bottom. The centre of row 0 is at 75, above the middle, so the
  // list stays at the top; row 5 at 875 would need a scroll of 575 but only 350 exist, so it stops
  // at the bottom. At a height of 1200 the 950 units fit and nothing scrolls.
  for (const Case& c : {Case{0, 600, 1}, Case{5, 600, 0}, Case{4, 1200, 1}}) {
    engine::UiRect& v = *viewport.GetComponent<engine::UiRect>();
    v.SetSizeDelta({v.sizeDelta.x, c.viewportHeight});
    // Starting halfway means that a list which did not scroll at all cannot match an expected 0 or
    // 1.
    scroll->SetVerticalNormalizedPosition(0.5f);
    hub->currentChapterIndex = c.chapter;
    Run("ShowVillainsProgress");
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), c.position, 1e-4f) << "chapter " << c.chapter;
    EXPECT_EQ(SelectedRows(), std::vector<int>{c.chapter});
  }

  // A chapter beyond the rows: no row is marked and the list does not scroll.
  engine::UiRect& v = *viewport.GetComponent<engine::UiRect>();
  v.SetSizeDelta({v.sizeDelta.x, 600});
  scroll->SetVerticalNormalizedPosition(0.5f);
  hub->currentChapterIndex = 9;
  Run("ShowVillainsProgress");
  EXPECT_TRUE(SelectedRows().empty());
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.5f, 1e-4f);
}

TEST_F(VillainsProgressTest, ChapterIndexOperationsRefuseIndicesOutsideTheCatalogue) {
  Frames(1);
  list->SetCurrentChapter(4);
  EXPECT_EQ(SelectedRows(), std::vector<int>{4});
  // The indices just outside the six chapters.
  for (int bad : {-1, 6}) {
    // The log is emptied for each index, so the count of 3 stands for one message from each of the
    // three calls.
    log.lines.clear();
    list->SetCurrentChapter(bad);
    list->OpenChapter(bad);
    EXPECT_FALSE(list->IsChapterOpen(bad));
    EXPECT_EQ(log.Count("Invalid chapter index: " + std::to_string(bad)), 3);
  }
  // The refused calls leave the earlier choice and its mark in place.
  EXPECT_EQ(list->currentChapterIndex, 4);
  EXPECT_EQ(SelectedRows(), std::vector<int>{4});

  EXPECT_FALSE(list->IsChapterOpen(1));
  list->OpenChapter(1);
  EXPECT_TRUE(list->IsChapterOpen(1));
  // Opening a chapter sets the flag in the shared catalogue itself, and only for that chapter.
  EXPECT_TRUE(config.chapters[1].isOpen);
  EXPECT_FALSE(config.chapters[2].isOpen);
}

}  // namespace
