#include <gtest/gtest.h>

#include "engine/ui/UiDragHandler.h"
#include "engine/ui/UiMask.h"
#include "engine/ui/UiFixture.h"

namespace ui_test {
namespace {

using engine::UiBounds;
using engine::UiPointerEvent;

// Records the drags it gets as "Begin x", "Drag x dx", "End x".
class DragProbe : public engine::Component, public engine::UiDragHandler {
 public:
  std::vector<std::string> events;
  void OnDragBegin(const UiPointerEvent& e) override { events.push_back("Begin " + std::to_string(int(e.position.x))); }
  void OnDrag(const UiPointerEvent& e) override {
    events.push_back("Drag " + std::to_string(int(e.position.x)) + " " + std::to_string(int(e.delta.x)));
  }
  void OnDragEnd(const UiPointerEvent& e) override { events.push_back("End " + std::to_string(int(e.position.x))); }
};

class UiDragTest : public UiFixture {};

TEST_F(UiDragTest, DragsStartPastTheThresholdAndGoToTheNearestHandler) {
  SceneObject& area = Image("DragArea", {800, 800}).Owner();
  DragProbe& probe = area.AddComponent<DragProbe>();
  int clicks = 0;
  Button("Inside", {100, 100}, {}, clicks, &area);  // a press on it may still become the area's drag
  auto step = [&](auto inject) {
    inject();
    Frames(1);
  };
  step([] { engine::Input::InjectPointerPress(540, 960); });
  step([] { engine::Input::InjectPointerMove(545, 960); });  // under the threshold
  EXPECT_TRUE(probe.events.empty());
  step([] { engine::Input::InjectPointerMove(600, 960); });
  step([] { engine::Input::InjectPointerMove(650, 960); });
  step([] { engine::Input::InjectPointerRelease(650, 960); });
  EXPECT_EQ(probe.events, (std::vector<std::string>{"Begin 600", "Drag 600 55", "Drag 650 50", "End 650"}));
  EXPECT_EQ(clicks, 0);

  // A short press is a click, not a drag.
  probe.events.clear();
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(probe.events.empty());

  // A disabled handler is skipped; one that goes inactive mid-drag hears nothing more.
  probe.SetEnabled(false);
  step([] { engine::Input::InjectPointerPress(540, 960); });
  step([] { engine::Input::InjectPointerMove(700, 960); });
  step([] { engine::Input::InjectPointerRelease(700, 960); });
  EXPECT_TRUE(probe.events.empty());
  probe.SetEnabled(true);
  step([] { engine::Input::InjectPointerPress(540, 960); });
  step([] { engine::Input::InjectPointerMove(700, 960); });
  probe.SetEnabled(false);
  step([] { engine::Input::InjectPointerRelease(720, 960); });
  EXPECT_EQ(probe.events, (std::vector<std::string>{"Begin 700", "Drag 700 160"}));
}

// Fills and masks cut images down before the renderer sees them.
TEST_F(UiDragTest, FillsAndMasksCropImageQuads) {
  struct Case {
    engine::UiFillMethod method;
    engine::UiFillOrigin origin;
    float amount;
    UiBounds rect, uv;
  };
  using M = engine::UiFillMethod;
  using O = engine::UiFillOrigin;
  // The image: 200 x 100 around the screen's centre (440..640, 910..1010).
  const Case cases[] = {
      {M::None, O::Left, 0.3f, {440, 910, 640, 1010}, {0, 0, 1, 1}},
      {M::Horizontal, O::Left, 0.25f, {440, 910, 490, 1010}, {0, 0, 0.25f, 1}},
      {M::Horizontal, O::Right, 0.25f, {590, 910, 640, 1010}, {0.75f, 0, 1, 1}},
      {M::Vertical, O::Top, 0.5f, {440, 960, 640, 1010}, {0, 0.5f, 1, 1}},
      {M::Horizontal, O::Left, 2.f, {440, 910, 640, 1010}, {0, 0, 1, 1}},  // clamped
  };
  engine::UiImage& img = Image("Bar", {200, 100});
  for (const Case& c : cases) {
    img.fillMethod = c.method;
    img.fillOrigin = c.origin;
    img.fillAmount = c.amount;
    const engine::UiDrawList& list = ui.BuildDrawList();
    ASSERT_EQ(list.Quads().size(), 1u);
    EXPECT_EQ(list.Quads()[0].rect, c.rect);
    EXPECT_EQ(list.Quads()[0].uv, c.uv);
    EXPECT_EQ(list.Quads()[0].fill, M::None);
  }
  img.fillAmount = 0;
  EXPECT_TRUE(ui.BuildDrawList().Quads().empty());

  img.fillMethod = M::Radial360;
  img.fillAmount = 0.4f;
  engine::UiQuad radial = ui.BuildDrawList().Quads().at(0);
  EXPECT_EQ(radial.fill, M::Radial360);  // swept by the renderer
  EXPECT_FLOAT_EQ(radial.fillAmount, 0.4f);
  EXPECT_EQ(radial.rect, (UiBounds{440, 910, 640, 1010}));

  // Inside a mask reaching to x = 540 the image keeps its left half.
  img.fillMethod = M::None;
  SceneObject& mask = Element("Mask", {100, 1000}, {-50, 0});  // 440..540
  mask.AddComponent<engine::UiMask>();
  img.Owner().transform.SetParent(&mask.transform, false);
  RectOf(img.Owner()).SetAnchoredPosition({50, 0});
  engine::UiQuad cut = ui.BuildDrawList().Quads().at(0);
  EXPECT_EQ(cut.rect, (UiBounds{440, 910, 540, 1010}));
  EXPECT_EQ(cut.uv, (UiBounds{0, 0, 0.5f, 1}));
}

}  // namespace
}  // namespace ui_test
