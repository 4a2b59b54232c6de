/*
 * Loads a menu scene from content files, runs one frame and checks that its fields, references,
 * layout and click binding arrived as live components. The fixture registers the UI classes and
 * sets the screen before the load, and the test ends by pressing the loaded button through the
 * UiSystem.
 */
#include <gtest/gtest.h>

#include "engine/content/AssetDatabase.h"
#include "engine/content/SceneFile.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiClasses.h"
#include "engine/ui/UiLabel.h"
#include "engine/ui/VerticalLayout.h"
#include "support/EngineFixture.h"
#include "engine/ui/UiFixture.h"

namespace {

// Content builds a whole UI from its reflected fields: anchors, enums by name, colours, references
// and bound clicks.
class UiContentTest : public testing_support::EngineFixture {
 protected:
  UiContentTest() {
    engine::UiClasses::Register();
    engine::Input::Reset();
    // At this size a canvas unit is two thirds of a pixel, so the header's 200 units take 133.3
    // pixels.
    engine::Screen::SetSize(720, 1280);
  }
  // The screen size is static and outlives the fixture, so it is put back for the tests that
  // follow.
  ~UiContentTest() override { engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight); }
  engine::AssetDatabase db{TR_TEST_DIR "/engine/ui/data"};
  // Built on the base fixture's scene, and destroyed before it.
  engine::UiSystem ui{scene};
};

TEST_F(UiContentTest, AMenuLoadsLaysOutAndPresses) {
  engine::LoadSceneFile(scene, "scenes/menu", db);
  Frames(1);
  auto* title = scene.Find("Canvas/Header/Title")->GetComponent<engine::UiLabel>();
  // Stops the test here, since the lines below dereference the label.
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text, "<color=#545454>CHAPTER</color> 1");
  EXPECT_EQ(title->alignment, engine::UiAlignment::Center);
  EXPECT_FALSE(title->wrap);
  auto* header = scene.Find("Canvas/Header")->GetComponent<engine::UiImage>();
  EXPECT_EQ(header->fillMethod, engine::UiFillMethod::Horizontal);
  EXPECT_EQ(header->fillOrigin, engine::UiFillOrigin::Right);
  EXPECT_NEAR(header->color.r, 0x20 / 255.f, 1e-6f);
  // The header spans the top 200 units, in pixels at two thirds.
  EXPECT_EQ(scene.Find("Canvas/Header")->GetComponent<engine::UiRect>()->CanvasBounds(),
            (engine::UiBounds{0, 1280 - 200.f * 2 / 3, 720, 1280}));

  auto* content = scene.Find("Canvas/List/Content")->GetComponent<engine::UiRect>();
  EXPECT_FLOAT_EQ(content->Height(), 610);
  auto* scroll = scene.Find("Canvas/List")->GetComponent<engine::ScrollView>();
  EXPECT_EQ(scroll->content.Get(), content);
  EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1);

  auto* play = scene.Find("Canvas/Play")->GetComponent<engine::UiButton>();
  EXPECT_EQ(play->targetGraphic.Get(), scene.Find("Canvas/Play")->GetComponent<engine::UiImage>());
  engine::UiPressResult r = ui.PressButtonAt("Canvas/Play");
  EXPECT_TRUE(r.pressed) << r.message;
  // No listener is added in this test, so the header can only have been hidden by the call bound
  // in the content.
  EXPECT_FALSE(scene.Find("Canvas/Header")->ActiveSelf());
}

}  // namespace
