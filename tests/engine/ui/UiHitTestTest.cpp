#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiMask.h"
#include "engine/ui/UiFixture.h"

namespace ui_test {
namespace {

using engine::UiBounds;

class UiHitTest : public UiFixture {
 protected:
  // The main camera, 10 in front of the world origin, looking at it.
  engine::Camera& MainCamera() {
    SceneObject& cam = scene.CreateObject("Camera");
    cam.tag = "MainCamera";
    cam.transform.SetLocalPosition({0, 0, -10});
    return cam.AddComponent<engine::Camera>();
  }
};

// Where an element lands on screens of several sizes, and that presses find it exactly there.
TEST_F(UiHitTest, AnchorsAndPivotsPlaceElementsAtEveryResolution) {
  struct Case {
    int w, h;
    float match;
    Vector2 anchorMin, anchorMax, pivot, pos, size;
    UiBounds expected;  // screen pixels
    bool fitInside = false;
  };
  const Case cases[] = {
      // Centred, at the reference resolution and at two thirds of it.
      {1080, 1920, 0, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}, {440, 910, 640, 1010}},
      {720, 1280, 0, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}, {293.333f, 606.667f, 426.667f, 673.333f}},
      // Pinned to the upper-right corner by its own upper-right corner, moved in.
      {720, 1280, 0, {1, 1}, {1, 1}, {1, 1}, {-20, -40}, {100, 50}, {640, 1220, 706.667f, 1253.333f}},
      // Stretched along the bottom tenth, 20 in from each side, lifted by 10 from its lower edge.
      {1440, 2560, 0, {0, 0}, {1, .1f}, {.5f, 0}, {0, 10}, {-40, 0}, {26.667f, 13.333f, 1413.333f, 269.333f}},
      // Landscape matching the height: the canvas is wider than its reference.
      {1920, 1080, 1, {1, 0}, {1, 0}, {1, 0}, {0, 0}, {100, 100}, {1863.75f, 0, 1920, 56.25f}},
      // Matching halfway on a narrow screen: scale sqrt(720 / 1080).
      {720, 1920, .5f, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}, {278.35f, 919.175f, 441.65f, 1000.825f}},
      // Fitting inside: the smaller scale, the height's on a tablet, the width's on a long phone.
      {960, 1280, 0, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}, {413.333f, 606.667f, 546.667f, 673.333f}, true},
      {720, 1680, 1, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}, {293.333f, 806.667f, 426.667f, 873.333f}, true},
  };
  engine::UiImage& img = Image("Target", {});
  engine::UiRect& r = RectOf(img.Owner());
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " expected " << c.expected);
    engine::Screen::SetSize(c.w, c.h);
    canvas->matchWidthOrHeight = c.match;
    canvas->fitInside = c.fitInside;
    r.SetAnchorMin(c.anchorMin);
    r.SetAnchorMax(c.anchorMax);
    r.SetPivot(c.pivot);
    r.SetAnchoredPosition(c.pos);
    r.SetSizeDelta(c.size);
    UiBounds b = r.CanvasBounds();
    EXPECT_NEAR(b.xMin, c.expected.xMin, 0.01f);
    EXPECT_NEAR(b.yMin, c.expected.yMin, 0.01f);
    EXPECT_NEAR(b.xMax, c.expected.xMax, 0.01f);
    EXPECT_NEAR(b.yMax, c.expected.yMax, 0.01f);
    EXPECT_EQ(ui.TopAt(c.expected.Center()), &img);
    EXPECT_EQ(ui.TopAt({c.expected.xMin + 0.05f, c.expected.yMax - 0.05f}), &img);
    EXPECT_EQ(ui.TopAt({c.expected.xMin - 0.5f, c.expected.Center().y}), nullptr);
    EXPECT_EQ(ui.TopAt({c.expected.Center().x, c.expected.yMax + 0.5f}), nullptr);
  }
}

TEST_F(UiHitTest, ParentScaleAndMasksShapeTheHitArea) {
  SceneObject& panel = Element("Panel", {400, 400});
  engine::UiImage& child = Image("Child", {100, 100}, {}, &panel);
  RectOf(child.Owner()).SetAnchors({1, 1});  // the panel's corner
  RectOf(child.Owner()).SetPivot({0, 0});
  // Unscaled, the child sits just outside the panel's upper-right corner (740, 1160).
  EXPECT_EQ(ui.TopAt({760, 1180}), &child);
  panel.transform.SetLocalScale({0.5f, 0.5f, 1});  // about the panel's centre (540, 960)
  EXPECT_EQ(ui.TopAt({760, 1180}), nullptr);
  EXPECT_EQ(ui.TopAt({650, 1070}), &child);
  panel.transform.SetLocalScale({0, 0, 1});  // shrunk away: nothing to press
  EXPECT_EQ(ui.TopAt({540, 960}), nullptr);
  panel.transform.SetLocalScale({1, 1, 1});
  panel.AddComponent<engine::UiMask>();
  EXPECT_EQ(ui.TopAt({760, 1180}), nullptr);  // outside the mask
}

TEST_F(UiHitTest, LaterSiblingsAreOnTopAndNonTargetsLetPressesThrough) {
  int back = 0, front = 0;
  engine::UiButton& b1 = Button("Back", {300, 300}, {}, back);
  engine::UiButton& b2 = Button("Front", {300, 300}, {100, 0}, front);
  Tap({600, 960});  // where both overlap
  EXPECT_EQ(back, 0);
  EXPECT_EQ(front, 1);
  b2.Owner().transform.SetAsFirstSibling();
  Tap({600, 960});
  EXPECT_EQ(back, 1);
  EXPECT_EQ(front, 1);
  // A label over the button takes no press unless marked as a target; the button's own label
  // child leads to the button.
  b2.Owner().transform.SetAsLastSibling();
  b2.Owner().GetComponent<engine::UiImage>()->raycastTarget = false;
  Tap({600, 960});
  EXPECT_EQ(back, 2);
  EXPECT_EQ(front, 1);
  engine::UiImage& inside = Image("Icon", {50, 50}, {}, &b1.Owner());
  EXPECT_EQ(ui.TopAt({540, 960}), &inside);
  Tap({540, 960});
  EXPECT_EQ(back, 3);
}

TEST_F(UiHitTest, AClickNeedsTheReleaseOverTheSameInteractableButton) {
  int clicks = 0, other = 0;
  engine::UiButton& b = Button("B", {200, 200}, {}, clicks);
  Button("Other", {200, 200}, {0, 400}, other);
  ui.PointerDown({540, 960});
  ui.PointerUp({540, 1360});  // slid off onto another button
  EXPECT_EQ(clicks + other, 0);
  b.interactable = false;  // still takes the press, so nothing behind it clicks
  int behind = 0;
  Button("Behind", {600, 600}, {}, behind).Owner().transform.SetAsFirstSibling();
  Tap({540, 960});
  EXPECT_EQ(clicks + behind, 0);
  b.interactable = true;
  b.Owner().SetActive(false);
  Tap({540, 960});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(behind, 1);
}

TEST_F(UiHitTest, PressByPathRefusesWhatAFingerCouldNotPress) {
  int a = 0, b = 0;
  engine::UiButton& ba = Button("A", {200, 200}, {}, a);
  engine::UiButton& bb = Button("B", {200, 200}, {0, 500}, b);
  SceneObject& panel = scene.CreateObject("Panel");
  // Content-bound calls run too, and removing code listeners keeps them.
  ba.onClick.AddCall({panel, "SceneObject", "SetActive", false});

  engine::UiPressResult r = ui.PressButtonAt("Canvas/A");
  EXPECT_TRUE(r.pressed) << r.message;
  EXPECT_EQ(a, 1);
  EXPECT_FALSE(panel.ActiveSelf());
  ba.onClick.RemoveAllListeners();
  panel.SetActive(true);
  EXPECT_TRUE(ui.PressButtonAt("Canvas/A").pressed);
  EXPECT_EQ(a, 1);
  EXPECT_FALSE(panel.ActiveSelf());

  struct Refusal {
    const char* path;
    const char* reason;
  };
  bb.interactable = false;
  Image("Cover", {50, 50}, {0, 0});  // over A's centre
  const Refusal refusals[] = {
      {"Canvas/Nothing", "no object at that path"},
      {"Panel", "the object has no UiButton"},
      {"Canvas/B", "the button is not interactable"},
      {"Canvas/A", "the button is covered by \"Canvas/Cover\" at (540, 960)"},
  };
  for (const Refusal& f : refusals) {
    r = ui.PressButtonAt(f.path);
    EXPECT_FALSE(r.pressed);
    EXPECT_EQ(r.message, std::string("press \"") + f.path + "\": " + f.reason);
  }
  bb.interactable = true;
  bb.Owner().SetActive(false);
  EXPECT_EQ(ui.PressButtonAt("Canvas/B").message, "press \"Canvas/B\": the button is inactive");
  EXPECT_EQ(a + b, 1);
}

// The hit test keeps what it found from one press to the next: every kind of change in between
// must show in the next answer.
TEST_F(UiHitTest, EachChangeBetweenPressesShowsInTheNextHitTest) {
  SceneObject& panel = Element("Panel", {400, 400});
  SceneObject& back = Image("Back", {200, 200}, {}, &panel).Owner();
  SceneObject& front = Image("Front", {200, 200}, {}, &panel).Owner();
  front.SetActive(false);
  SceneObject& other = Element("Other", {400, 400}, {0, 600});
  struct Step {
    const char* change;
    std::function<void()> apply;
    const char* top;  // at the panel's centre; null: nothing
  };
  const Step steps[] = {
      {"as it was made", [] {}, "Back"},
      {"an inactive element activated", [&] { front.SetActive(true); }, "Front"},
      {"the top one destroyed, not yet removed", [&] { scene.Destroy(front); }, "Back"},
      {"the destroyed one removed", [&] { scene.FlushDestroyed(); }, "Back"},
      {"its graphic removed", [&] { scene.Destroy(*back.GetComponent<engine::UiImage>()); scene.FlushDestroyed(); }, nullptr},
      {"a graphic added again", [&] { back.AddComponent<engine::UiImage>(); }, "Back"},
      {"moved under an element elsewhere", [&] { back.transform.SetParent(&other.transform, false); }, nullptr},
      {"moved back", [&] { back.transform.SetParent(&panel.transform, false); }, "Back"},
      {"its parent's rectangle moved away", [&] { RectOf(panel).SetAnchoredPosition({0, -600}); }, nullptr},
      {"and back", [&] { RectOf(panel).SetAnchoredPosition({}); }, "Back"},
      {"a new element made over it", [&] { Image("Cover", {50, 50}, {}, &panel); }, "Cover"},
      {"its parent deactivated", [&] { panel.SetActive(false); }, nullptr},
  };
  for (const Step& s : steps) {
    s.apply();
    engine::UiGraphic* top = ui.TopAt({540, 960});
    EXPECT_EQ(top ? top->Owner().name : "nothing", s.top ? s.top : "nothing") << s.change;
  }
}

// A branch whose children changed keeps the branches of those that stayed, and only what changed
// is looked at again: after each change, here or in another branch, deep or near the top, or
// outside every canvas, the kept tree answers every point exactly as a tree made afresh does (the
// same targets, in order).
TEST_F(UiHitTest, AKeptTreeAnswersAsAFreshOneAfterChildrenChange) {
  SceneObject& row = Element("Row", {1000, 400});
  SceneObject& side = Element("Side", {1000, 400});  // a sibling branch over the row
  SceneObject& world = scene.CreateObject("World");   // under no canvas
  SceneObject* sideItem = nullptr;
  auto iconOf = [](SceneObject* o) -> SceneObject& { return o->transform.GetChild(0)->Owner(); };
  std::vector<SceneObject*> items;
  auto addItem = [&](SceneObject& parent) {
    const float x = -400.f + 60.f * static_cast<float>(items.size() % 12);
    SceneObject& o = Image("Item", {300, 300}, {x, 0}, &parent).Owner();
    Image("Icon", {100, 100}, {40, 0}, &o);
    items.push_back(&o);
    return &o;
  };
  for (int k = 0; k < 4; ++k) addItem(row);
  struct Change {
    const char* change;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"one added at the end", [&] { addItem(row); }},
      {"two added at the end", [&] {
         addItem(row);
         addItem(row);
       }},
      {"the first one removed", [&] { scene.Destroy(*items[0]); scene.FlushDestroyed(); }},
      {"the last one removed", [&] { scene.Destroy(*items.back()); scene.FlushDestroyed(); }},
      {"one moved to the front", [&] { items[3]->transform.SetSiblingIndex(0); }},
      {"one moved under another", [&] { items[4]->transform.SetParent(&items[2]->transform, false); }},
      {"one added inside one, one added after", [&] {
         addItem(*items[5]);
         addItem(row);
       }},
      {"an inactive one added, another hidden and one added inside it", [&] {
         addItem(row)->SetActive(false);
         items[1]->SetActive(false);
         addItem(*items[1]);
       }},
      {"both shown again", [&] {
         items[9]->SetActive(true);
         items[1]->SetActive(true);
       }},
      {"one added in the sibling branch", [&] { sideItem = addItem(side); }},
      {"a graphic removed deep in a branch", [&] {
         scene.Destroy(*iconOf(items[2]).GetComponent<engine::UiImage>());
         scene.FlushDestroyed();
       }},
      {"and added again", [&] { iconOf(items[2]).AddComponent<engine::UiImage>(); }},
      {"objects made, moved and removed outside the canvas", [&] {
         SceneObject& rock = scene.CreateObject("Rock", &world.transform);
         scene.CreateObject("Pebble", &rock.transform).transform.SetParent(&world.transform, false);
         scene.Destroy(rock);
         scene.FlushDestroyed();
       }},
      {"one moved across branches, deep into the other", [&] {
         items[3]->transform.SetParent(&iconOf(sideItem).transform, false);
       }},
      {"and back", [&] { items[3]->transform.SetParent(&row.transform, false); }},
      {"one moved to the front, then another across branches", [&] {
         items[8]->transform.SetSiblingIndex(0);
         items[4]->transform.SetParent(&side.transform, false);
       }},
  };
  std::vector<engine::UiGraphic*> kept, fresh;
  size_t hits = 0;
  for (const Change& s : changes) {
    s.apply();
    for (float x = 100.f; x < 1000.f; x += 45.f) {
      kept.clear();
      fresh.clear();
      canvas->HitTree().Hits(canvas->GetTransform(), canvas->RootSpace(), canvas->RootRect(), {x, 960.f}, &kept);
      engine::UiHitTree made;
      made.Hits(canvas->GetTransform(), canvas->RootSpace(), canvas->RootRect(), {x, 960.f}, &fresh);
      ASSERT_EQ(kept, fresh) << s.change << " at x " << x;
      hits += fresh.size();
    }
  }
  EXPECT_GT(hits, 100u);  // the points meet stacks of several targets
}

// What a test keeps of an element's placement gives way at once to each change it is placed from:
// after every change the kept tree answers every point as a tree made afresh does, and differently
// from before the change.
TEST_F(UiHitTest, EachChangeOfPlacementMovesTheKeptRectangleAtOnce) {
  SceneObject& panel = Image("Panel", {400, 400}).Owner();
  SceneObject& item = Image("Item", {200, 200}, {}, &panel).Owner();
  Image("Icon", {100, 100}, {40, 0}, &item);
  SceneObject& other = Image("Other", {200, 200}, {-300, -300}).Owner();
  engine::UiRect& r = RectOf(item);
  struct Change {
    const char* change;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"anchored position", [&] { r.SetAnchoredPosition({60, -40}); }},
      {"size", [&] { r.SetSizeDelta({260, 120}); }},
      {"pivot", [&] { r.SetPivot({0, 1}); }},
      {"lower anchor", [&] { r.SetAnchorMin({0.1f, 0.2f}); }},
      {"upper anchor", [&] { r.SetAnchorMax({0.9f, 0.6f}); }},
      {"the parent's size, which the anchors stretch by", [&] { RectOf(panel).SetSizeDelta({600, 500}); }},
      {"own scale", [&] { item.transform.SetLocalScale({0.5f, 1.5f, 1}); }},
      {"the parent's scale", [&] { panel.transform.SetLocalScale({1.25f, 0.75f, 1}); }},
      {"moved under another parent", [&] { item.transform.SetParent(&other.transform, false); }},
      {"moved back", [&] { item.transform.SetParent(&panel.transform, false); }},
      {"deactivated", [&] { item.SetActive(false); }},
      {"activated", [&] { item.SetActive(true); }},
      {"the screen's size", [&] { engine::Screen::SetSize(720, 1600); }},
      {"the canvas's scaling", [&] { canvas->matchWidthOrHeight = 1; }},
  };
  auto answers = [&](engine::UiHitTree& tree) {
    std::vector<engine::UiGraphic*> all;
    for (float x = 0; x <= 1080; x += 30)
      for (float y = 500; y <= 1400; y += 30) {
        tree.Hits(canvas->GetTransform(), canvas->RootSpace(), canvas->RootRect(), {x, y}, &all);
        all.push_back(nullptr);  // ends the point's list
      }
    return all;
  };
  std::vector<engine::UiGraphic*> before = answers(canvas->HitTree());
  for (const Change& c : changes) {
    c.apply();
    std::vector<engine::UiGraphic*> kept = answers(canvas->HitTree());
    engine::UiHitTree made;
    EXPECT_EQ(kept, answers(made)) << c.change;
    EXPECT_NE(kept, before) << c.change << " changed nothing";
    before = kept;
  }
}

// A press on a collider reaches it whether or not UI lies under the pointer; its handler can ask.
class PressProbe : public engine::Component {
 public:
  int presses = 0;
  bool overUi = false;
  void OnPointerPress() override {
    ++presses;
    overUi = engine::UiInput::IsPointerOverUi();
  }
};

// Hides an object when pressed.
class HideOnPress : public engine::Component {
 public:
  SceneObject* target = nullptr;
  void OnPointerPress() override { target->SetActive(false); }
};

TEST_F(UiHitTest, PressesReachTheNearestColliderEvenUnderUi) {
  MainCamera();
  engine::PhysicsWorld::For(scene);
  auto box = [&](const char* name, float z) -> PressProbe& {
    SceneObject& o = scene.CreateObject(name);
    o.transform.SetLocalPosition({0, 0, z});
    o.AddComponent<engine::BoxCollider>().size = {1, 1, 1};
    return o.AddComponent<PressProbe>();
  };
  PressProbe& far = box("Far", 5);
  PressProbe& near = box("Near", 0);
  Tap({540, 960});
  EXPECT_EQ(near.presses, 1);
  EXPECT_FALSE(near.overUi);
  EXPECT_EQ(far.presses, 0);

  int clicks = 0;
  Button("Over", {300, 300}, {}, clicks);
  Tap({540, 960});
  EXPECT_EQ(near.presses, 2);
  EXPECT_TRUE(near.overUi);
  EXPECT_EQ(clicks, 1);
  // The headless button press is the UI's alone.
  EXPECT_TRUE(ui.PressButtonAt("Canvas/Over").pressed);
  EXPECT_EQ(near.presses, 2);

  // A handler that hides the UI does not change what the press was over; after the press the UI
  // is seen gone.
  SceneObject& front = scene.CreateObject("Front");
  front.transform.SetLocalPosition({0, 0, -1});
  front.AddComponent<engine::BoxCollider>().size = {1, 1, 1};
  front.AddComponent<HideOnPress>().target = scene.Find("Canvas/Over");
  PressProbe& late = front.AddComponent<PressProbe>();
  Tap({540, 960});
  EXPECT_EQ(late.presses, 1);
  EXPECT_TRUE(late.overUi);
  EXPECT_EQ(ui.TopAt({540, 960}), nullptr);
  Tap({540, 960});
  EXPECT_FALSE(late.overUi);
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiHitTest, WorldCanvasesAreHitThroughTheCamera) {
  engine::Screen::SetSize(720, 1280);
  engine::Camera& cam = MainCamera();
  SceneObject& world = scene.CreateObject("Door");
  world.transform.SetLocalPosition({1, 0, 0});
  world.transform.SetLocalScale({0.01f, 0.01f, 0.01f});
  auto& wc = world.AddComponent<engine::Canvas>();
  wc.mode = engine::CanvasMode::World;
  world.AddComponent<engine::UiRect>().SetSizeDelta({200, 200});  // 2 x 2 world units around (1, 0, 0)
  int clicks = 0;
  Button("Play", {100, 100}, {}, clicks, &world);
  Vector2 centre;
  ASSERT_TRUE(ui.ScreenCenterOf(RectOf(*scene.Find("Door/Play")), centre));
  engine::Vector3 expected = cam.WorldToScreenPoint({1, 0, 0});
  EXPECT_NEAR(centre.x, expected.x, 0.01f);
  EXPECT_NEAR(centre.y, expected.y, 0.01f);
  EXPECT_NE(ui.TopAt(centre), nullptr);
  EXPECT_EQ(ui.TopAt({360, 640}), nullptr);  // the world origin, beside the door
  EXPECT_TRUE(ui.PressButtonAt("Door/Play").pressed);
  // A screen canvas lies over world canvases.
  Image("Overlay", {2000, 3000});
  EXPECT_EQ(ui.TopAt(centre)->Owner().name, "Overlay");
  EXPECT_EQ(clicks, 1);
}

// Canvases are probed front to back: screen canvases over the world ones, world canvases by their
// distance along the ray. One that holds nothing a press could hit lets the press through to those
// behind it, and each change of that shows in the next probe.
TEST_F(UiHitTest, PressesPassThroughCanvasesThatHoldNoTarget) {
  engine::Screen::SetSize(720, 1280);
  MainCamera();
  auto worldCanvas = [&](const char* name, float z) -> SceneObject& {
    SceneObject& o = scene.CreateObject(name);
    o.transform.SetLocalPosition({0, 0, z});
    o.transform.SetLocalScale({0.01f, 0.01f, 0.01f});
    o.AddComponent<engine::Canvas>().mode = engine::CanvasMode::World;
    o.AddComponent<engine::UiRect>().SetSizeDelta({200, 200});
    return o;
  };
  SceneObject& nearCanvas = worldCanvas("Near", 0);
  engine::UiImage& front = Image("Front", {100, 100}, {}, &nearCanvas);
  front.raycastTarget = false;
  Image("Back", {100, 100}, {}, &worldCanvas("Far", 5));
  engine::UiImage* late = nullptr;
  struct Step {
    const char* change;
    std::function<void()> apply;
    const char* hits;  // at the screen's centre, top first
  };
  const Step steps[] = {
      {"a near canvas with no target over a far one", [] {}, "Back"},
      {"its image made a target", [&] { front.raycastTarget = true; }, "Front Back"},
      {"its image disabled", [&] { front.SetEnabled(false); }, "Back"},
      {"enabled, its element deactivated", [&] {
         front.SetEnabled(true);
         front.Owner().SetActive(false);
       }, "Back"},
      {"activated again", [&] { front.Owner().SetActive(true); }, "Front Back"},
      {"its canvas moved behind the other", [&] { nearCanvas.transform.SetLocalPosition({0, 0, 8}); }, "Back Front"},
      {"a screen canvas's image over both", [&] { Image("Overlay", {2000, 3000}); }, "Overlay Back Front"},
      {"the overlay no target", [&] { scene.Find("Canvas/Overlay")->GetComponent<engine::UiImage>()->raycastTarget = false; },
       "Back Front"},
      {"a canvas made in front with no target", [&] {
         late = &Image("Late", {100, 100}, {}, &worldCanvas("New", -5));
         late->raycastTarget = false;
       }, "Back Front"},
      {"its image made a target under an inactive element", [&] {
         late->raycastTarget = true;
         late->Owner().SetActive(false);
       }, "Back Front"},
      {"the element activated", [&] { late->Owner().SetActive(true); }, "Late Back Front"},
      {"its canvas turned away from the camera's side", [&] { scene.Find("New")->transform.SetLocalPosition({0, 0, -20}); },
       "Back Front"},
  };
  std::vector<engine::UiGraphic*> all;
  for (const Step& s : steps) {
    s.apply();
    ui.RaycastAll({360, 640}, all);
    std::string names;
    for (engine::UiGraphic* g : all) names += (names.empty() ? "" : " ") + g->Owner().name;
    EXPECT_EQ(names, s.hits) << s.change;
    engine::UiGraphic* top = ui.TopAt({360, 640});
    EXPECT_EQ(top, all.empty() ? nullptr : all.front()) << s.change;
  }
}

}  // namespace
}  // namespace ui_test
