#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Mathf.h"
#include "engine/ui/HorizontalLayout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiMask.h"
#include "engine/ui/VerticalLayout.h"
#include "engine/ui/UiFixture.h"

namespace ui_test {
namespace {

using engine::UiAlignment;
using engine::UiBounds;

class UiLayoutTest : public UiFixture {
 protected:
  // The child's rectangle in its parent's own units.
  UiBounds InParent(SceneObject& child) {
    engine::UiRect& r = RectOf(child);
    UiBounds parent = r.ParentRect();
    Vector2 p = r.PivotIn(parent);
    UiBounds own = r.RectIn(parent);
    return {p.x + own.xMin, p.y + own.yMin, p.x + own.xMax, p.y + own.yMax};
  }
};

TEST_F(UiLayoutTest, VerticalLayoutStacksChildrenWithPaddingSpacingAndAlignment) {
  SceneObject& list = Element("List", {400, 1000});  // own units: -200..200, -500..500
  auto& v = list.AddComponent<engine::VerticalLayout>();
  v.paddingTop = 10;
  v.paddingLeft = 20;
  v.paddingRight = 40;
  v.spacing = 5;
  SceneObject& a = Element("A", {100, 50}, {}, &list);
  SceneObject& hidden = Element("Hidden", {100, 500}, {}, &list);
  SceneObject& b = Element("B", {200, 80}, {}, &list);
  RectOf(b).SetPivot({0, 0});  // pivots do not move the slot
  hidden.SetActive(false);

  struct Case {
    UiAlignment align;
    bool controlWidth;
    UiBounds a, b;
  };
  const Case cases[] = {
      {UiAlignment::TopLeft, false, {-180, 440, -80, 490}, {-180, 355, 20, 435}},
      {UiAlignment::Top, false, {-60, 440, 40, 490}, {-110, 355, 90, 435}},  // centred in the inner 340
      {UiAlignment::BottomRight, false, {60, -415, 160, -365}, {-40, -500, 160, -420}},
      {UiAlignment::TopLeft, true, {-180, 440, 160, 490}, {-180, 355, 160, 435}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.align));
    v.childAlignment = c.align;
    v.controlChildWidth = c.controlWidth;
    RectOf(a).SetSizeDelta({100, 50});
    RectOf(b).SetSizeDelta({200, 80});
    v.ForceLayoutUpdate();
    EXPECT_EQ(InParent(a), c.a);
    EXPECT_EQ(InParent(b), c.b);
  }
}

TEST_F(UiLayoutTest, FittedContentFollowsItsChildrenOnceUpdated) {
  SceneObject& row = Element("Row", {0, 120});
  auto& h = row.AddComponent<engine::HorizontalLayout>();
  h.spacing = 10;
  h.paddingLeft = h.paddingRight = 5;
  h.fitToContent = true;
  h.controlChildHeight = true;
  h.childAlignment = UiAlignment::Center;
  SceneObject& a = Element("A", {100, 10}, {}, &row);
  Element("B", {200, 10}, {}, &row);
  h.ForceLayoutUpdate();
  EXPECT_FLOAT_EQ(RectOf(row).Width(), 5 + 100 + 10 + 200 + 5);
  EXPECT_FLOAT_EQ(RectOf(a).Height(), 120);  // controlled across the row
  EXPECT_EQ(InParent(a), (UiBounds{-155, -60, -55, 60}));

  // A child added later counts from the next update on (or at once, when forced).
  Element("C", {50, 10}, {}, &row);
  EXPECT_FLOAT_EQ(RectOf(row).Width(), 320);
  engine::Canvas::ForceUpdateAll();
  EXPECT_FLOAT_EQ(RectOf(row).Width(), 380);
  // Nested: a fitted column of fitted rows.
  SceneObject& column = Element("Column", {500, 0});
  auto& v = column.AddComponent<engine::VerticalLayout>();
  v.fitToContent = true;
  row.transform.SetParent(&column.transform, false);
  Frames(1);
  EXPECT_FLOAT_EQ(RectOf(column).Height(), 120);
}

// Rectangles are computed from the values as they stand and from where the element sits, which is
// looked up again whenever the hierarchy changes: every change shows at once, without a frame.
TEST_F(UiLayoutTest, ARectFollowsEveryChangeAtOnce) {
  SceneObject& panel = Element("Panel", {400, 200});
  SceneObject& item = Element("Item", {100, 50}, {}, &panel);
  engine::UiRect& r = RectOf(item);
  r.SetAnchorMin({0, 0});
  r.SetAnchorMax({1, 0});
  EXPECT_EQ(r.Rect(), (UiBounds{-250, -25, 250, 25}));  // 400 from its anchors and 100 more
  r.SetSizeDelta({0, 50});
  EXPECT_EQ(r.Rect(), (UiBounds{-200, -25, 200, 25}));
  r.SetAnchorMax({0.5f, 0});  // a changed anchor moves the rectangle at once
  EXPECT_EQ(r.Rect(), (UiBounds{-100, -25, 100, 25}));
  RectOf(panel).SetSizeDelta({800, 200});  // so does a changed parent size
  EXPECT_EQ(r.Rect(), (UiBounds{-200, -25, 200, 25}));

  // A new parent, a rectangle added between, and that rectangle removed again.
  SceneObject& other = Element("Other", {100, 100});
  item.transform.SetParent(&other.transform, false);
  EXPECT_EQ(r.ParentRect(), (UiBounds{-50, -50, 50, 50}));
  SceneObject& between = scene.CreateObject("Between", &other.transform);
  item.transform.SetParent(&between.transform, false);
  EXPECT_EQ(r.ParentRect(), (UiBounds{-50, -50, 50, 50}));  // a plain object passes its parent's through
  engine::UiRect& added = between.AddComponent<engine::UiRect>();
  added.SetSizeDelta({60, 20});
  EXPECT_EQ(r.ParentRect(), (UiBounds{-30, -10, 30, 10}));
  scene.Destroy(added);
  EXPECT_EQ(r.ParentRect(), (UiBounds{-30, -10, 30, 10}));  // until the end of the frame
  scene.FlushDestroyed();
  EXPECT_EQ(r.ParentRect(), (UiBounds{-50, -50, 50, 50}));
  EXPECT_EQ(r.RootCanvas(), canvas);
  SceneObject& inner = scene.CreateObject("Inner canvas", &other.transform);
  auto& innerCanvas = inner.AddComponent<engine::Canvas>();
  between.transform.SetParent(&inner.transform, false);
  EXPECT_EQ(r.RootCanvas(), canvas);  // the top one: a canvas inside a canvas is an element
  EXPECT_EQ(r.ParentRect(), (UiBounds{-50, -50, 50, 50}));
  other.transform.SetParent(nullptr, false);  // out of the canvas: the inner one is a root now
  EXPECT_EQ(r.RootCanvas(), &innerCanvas);
  EXPECT_EQ(r.ParentRect(), (UiBounds{0, 0, 1080, 1920}));
}

// A group is arranged again when its rectangle, a setting or a child changed, and only then.
TEST_F(UiLayoutTest, AGroupRearrangesWhenAnythingItReadsChanged) {
  SceneObject& list = Element("List", {400, 1000});
  auto& v = list.AddComponent<engine::VerticalLayout>();
  SceneObject& a = Element("A", {100, 50}, {}, &list);
  SceneObject& b = Element("B", {100, 80}, {}, &list);
  Frames(1);
  EXPECT_EQ(InParent(b), (UiBounds{-200, 370, -100, 450}));
  struct Change {
    const char* label;
    std::function<void()> apply;
    UiBounds b;
  };
  const Change changes[] = {
      {"spacing", [&] { v.spacing = 10; }, {-200, 360, -100, 440}},
      {"a child's size", [&] { RectOf(a).SetSizeDelta({100, 100}); }, {-200, 310, -100, 390}},
      {"the group's size", [&] { RectOf(list).SetSizeDelta({400, 800}); }, {-200, 210, -100, 290}},
      {"a child switched off", [&] { a.SetActive(false); }, {-200, 320, -100, 400}},
      {"a child's place changed by hand", [&] { RectOf(b).SetAnchoredPosition({0, 0}); }, {-200, 320, -100, 400}},
      {"a child moved first", [&] { a.SetActive(true), b.transform.SetAsFirstSibling(); }, {-200, 320, -100, 400}},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.label);
    c.apply();
    Frames(1);
    EXPECT_EQ(InParent(b), c.b);
  }
  scene.Destroy(b);  // a child removed
  Frames(1);
  EXPECT_EQ(InParent(a), (UiBounds{-200, 300, -100, 400}));  // alone at the top again
}

class ScrollViewTest : public UiLayoutTest {
 protected:
  // A 500-high viewport over a column of `rows` rows of 200, the content anchored at the top.
  void Build(int rows) {
    SceneObject& view = Element("Scroll", {600, 500});
    view.AddComponent<engine::UiImage>();
    view.AddComponent<engine::UiMask>();
    scroll = &view.AddComponent<engine::ScrollView>();
    SceneObject& content = Element("Content", {0, 0}, {}, &view);
    engine::UiRect& cr = RectOf(content);
    cr.SetAnchorMin({0, 1});
    cr.SetAnchorMax({1, 1});
    cr.SetPivot({0.5f, 1});
    auto& v = content.AddComponent<engine::VerticalLayout>();
    v.fitToContent = true;
    v.controlChildWidth = true;
    for (int i = 0; i < rows; ++i) {
      SceneObject& row = Element("Row", {0, 200}, {}, &content);
      RectOf(row).SetPivot({0.5f, 0});
      this->rows.push_back(&RectOf(row));
    }
    scroll->content = &cr;
    engine::Canvas::ForceUpdateAll();
  }
  engine::ScrollView* scroll = nullptr;
  std::vector<engine::UiRect*> rows;
};

TEST_F(ScrollViewTest, NormalisedPositionRunsFromTopToBottomAndReadsBack) {
  Build(6);  // 1200 of content, 700 of it hidden
  struct Case {
    float value;
    float contentTop;  // in the viewport's units (its top is 250)
  };
  const Case cases[] = {{1, 250}, {0, 950}, {0.5f, 600}, {0.25f, 775}};
  for (const Case& c : cases) {
    scroll->SetVerticalNormalizedPosition(c.value);
    EXPECT_NEAR(scroll->ContentBounds().yMax, c.contentTop, 1e-3f) << c.value;
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), c.value, 1e-5f);
  }
  // Bringing row 3 to the middle: its anchored y and height give its depth below the top.
  float y = rows[3]->anchoredPosition.y, h = rows[3]->Height();
  EXPECT_FLOAT_EQ(y, -800);
  float hc = scroll->ContentBounds().Height(), hv = scroll->ViewBounds().Height();
  scroll->SetVerticalNormalizedPosition(1 - engine::Mathf::Clamp01((-y - h / 2 - hv / 2) / (hc - hv)));
  EXPECT_NEAR(rows[3]->CanvasBounds().Center().y, 960, 1e-2f);  // the viewport's middle

  // Rows scrolled out of the viewport are clipped away from presses.
  auto& last = rows[5]->Owner().AddComponent<engine::UiImage>();
  scroll->SetVerticalNormalizedPosition(0);
  EXPECT_EQ(ui.TopAt({540, 810}), &last);
  scroll->SetVerticalNormalizedPosition(1);
  EXPECT_NEAR(rows[5]->CanvasBounds().Center().y, 110, 1e-2f);
  EXPECT_EQ(ui.TopAt({540, 110}), nullptr);
}

TEST_F(ScrollViewTest, ShortContentStaysAtTheTop) {
  Build(2);
  scroll->SetVerticalNormalizedPosition(1);
  EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1);
  EXPECT_NEAR(scroll->ContentBounds().yMax, scroll->ViewBounds().yMax, 1e-3f);
  // A drag cannot move it away.
  ui.PointerDown({540, 960});
  ui.PointerMove({540, 1200});
  ui.PointerUp({540, 1200});
  EXPECT_NEAR(scroll->ContentBounds().yMax, scroll->ViewBounds().yMax, 1e-3f);
}

TEST_F(ScrollViewTest, DraggingScrollsWithinTheEndsAndCancelsAClick) {
  Build(6);
  scroll->SetVerticalNormalizedPosition(1);
  int clicks = 0;
  Button("Press", {100, 100}, {}, clicks, &rows[0]->Owner());
  ui.PointerDown({540, 1110});  // on the button in the first row
  ui.PointerMove({540, 1120});  // within the drag threshold: still a press
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1, 1e-5f);
  ui.PointerMove({540, 1130});  // the drag begins here, the content following from the press
  ui.PointerMove({540, 1230});
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1 - 120.f / 700.f, 1e-4f);
  ui.PointerUp({540, 1230});
  EXPECT_EQ(clicks, 0);
  ui.PointerDown({540, 960});
  ui.PointerMove({540, 5000});  // far past the end
  ui.PointerUp({540, 5000});
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0, 1e-4f);
  // Released while moving, the content glides on, slows and stops at the end.
  scroll->SetVerticalNormalizedPosition(1);
  ui.PointerDown({540, 960});
  for (int i = 1; i <= 4; ++i) {
    Frames(1);
    ui.PointerMove({540, 960.f + 20.f * static_cast<float>(i)});
  }
  ui.PointerUp({540, 1040});
  float released = scroll->VerticalNormalizedPosition();
  Frames(10);
  EXPECT_LT(scroll->VerticalNormalizedPosition(), released);
  Frames(1200);
  EXPECT_EQ(scroll->Velocity(), 0);
  EXPECT_GE(scroll->VerticalNormalizedPosition(), 0);
}

}  // namespace
}  // namespace ui_test
