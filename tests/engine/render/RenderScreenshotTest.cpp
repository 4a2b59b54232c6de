#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "engine/anim/ParticleBurst.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/OffscreenContext.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Font.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/Picture.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/UiDrawList.h"
#include "support/EngineFixture.h"
#include "support/ImageCompare.h"

using namespace engine;

namespace {

constexpr int kWidth = 360, kHeight = 640;

// One screen layer of quads showing a picture, a quad per case (its rectangle, and its tint
// where the case has one).
template <class Cases>
void AddScreenQuads(UiDrawList& ui, const Cases& cases, const Picture* picture) {
  ui.SetScreenSize(kWidth, kHeight);
  ui.BeginScreenLayer(0);
  for (const auto& c : cases) {
    UiQuad q;
    q.rect = c.rect;
    q.sprite = picture;
    if constexpr (requires { c.tint; }) q.color = c.tint;
    ui.AddQuad(q);
  }
}

// Small fixture scenes drawn off screen and compared with pictures under data/ (made once with
// this code and checked by eye). TR_UPDATE_REFERENCES=1 writes them anew instead of comparing.
class RenderScreenshotTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    std::string error;
    if (!OffscreenContext::Shared(&error)) FAIL() << "no off-screen GL context: " << error;
    Screen::SetSize(kWidth, kHeight);
    auto& cam = scene.CreateObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform.SetLocalPosition({0.f, 4.5f, -9.f});
    cam.transform.LookAt({0.f, 0.5f, 0.f});
    camera = &cam.AddComponent<Camera>();
    camera->backgroundColor = Color(0.2f, 0.3f, 0.45f);
    auto& sun = scene.CreateObject("Sun");
    sun.transform.SetLocalRotation(Quaternion::Euler(50.f, -30.f, 0.f));
    sun.AddComponent<DirectionalLight>();
  }
  void TearDown() override { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }

  Material* MakeMaterial(Color c, const char* shader = "lit") {
    auto m = std::make_unique<Material>();
    m->color = c;
    m->shader = shader;
    materials.push_back(std::move(m));
    return materials.back().get();
  }
  MeshRenderer& AddMesh(const char* name, Mesh* mesh, Material* material, Vector3 position,
                        Vector3 euler = Vector3::Zero(), Vector3 scale = Vector3::One()) {
    auto& o = scene.CreateObject(name);
    o.transform.SetLocalPosition(position);
    o.transform.SetLocalRotation(Quaternion::Euler(euler));
    o.transform.SetLocalScale(scale);
    auto& r = o.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.materials = {material};
    return r;
  }
  void CompareWithReference(const Image& actual, const std::string& name) {
    const std::string file = TR_TEST_DIR "/engine/render/data/" + name + ".png";
    if (const char* update = std::getenv("TR_UPDATE_REFERENCES"); update && *update == '1') {
      ASSERT_TRUE(actual.SavePng(file));
      return;
    }
    Image expected;
    std::string error;
    ASSERT_TRUE(Image::Load(file, expected, &error)) << file << ": " << error;
    // Rasterisers may differ in the last bits of a colour and along edges, never more: the
    // smallest feature checked here (the wire's cropped end) covers well over 0.1% of the picture.
    const auto r = testing_support::ImageCompare::Compare(expected, actual, 6, 0.001, name);
    EXPECT_TRUE(r.match) << r.message;
  }
  // One frame of the scene with `ui` over it, off screen.
  void RenderWithUi(const UiDrawList& ui, Image& shot, Renderer::Stats& stats) {
    RenderTarget target;
    ASSERT_TRUE(target.Resize(kWidth, kHeight));
    Renderer renderer(scene);
    renderer.SetTarget(target.Framebuffer(), kWidth, kHeight);
    renderer.SetUiSource([&ui] { return &ui; });
    renderer.Render();
    ASSERT_TRUE(target.Read(shot));
    stats = renderer.LastStats();
  }
  static void ExpectColorNear(const Image& image, int x, int y, Color want, float eps) {
    const Color c = image.ColorAt(x, y);
    EXPECT_NEAR(c.r, want.r, eps) << "at " << x << ", " << y;
    EXPECT_NEAR(c.g, want.g, eps) << "at " << x << ", " << y;
    EXPECT_NEAR(c.b, want.b, eps) << "at " << x << ", " << y;
  }

  Camera* camera = nullptr;
  std::vector<std::unique_ptr<Material>> materials;
};

TEST_F(RenderScreenshotTest, LitBoxesAndSphere) {
  AddMesh("Ground", MeshShapes::BuiltIn("mesh:plane"), MakeMaterial(Color(0.55f, 0.55f, 0.5f)), {0, 0, 0});
  AddMesh("Red", MeshShapes::BuiltIn("mesh:box"), MakeMaterial(Color(0.9f, 0.15f, 0.1f)), {-2.2f, 0.5f, 0.f},
          {0, 20, 0});
  AddMesh("Green", MeshShapes::BuiltIn("mesh:rounded-box"), MakeMaterial(Color(0.2f, 0.8f, 0.25f)), {1.2f, 0.75f, 2.5f},
          {0, -25, 0}, {1.5f, 1.5f, 1.5f});
  AddMesh("Blue", MeshShapes::BuiltIn("mesh:cylinder"), MakeMaterial(Color(0.2f, 0.35f, 0.95f)), {2.4f, 0.5f, -0.8f},
          {0, 0, 0}, {1, 0.5f, 1});
  AddMesh("Pill", MeshShapes::BuiltIn("mesh:capsule"), MakeMaterial(Color(0.85f, 0.4f, 0.9f)), {-1.6f, 0.5f, 2.5f},
          {0, 0, 90}, {0.8f, 0.8f, 0.8f});
  AddMesh("Ball", MeshShapes::BuiltIn("mesh:sphere"), MakeMaterial(Color(1.f, 0.85f, 0.3f)), {0.f, 0.8f, -1.5f},
          {0, 0, 0}, {1.6f, 1.6f, 1.6f});
  // Hidden: inactive objects and disabled renderers draw nothing.
  AddMesh("Inactive", MeshShapes::BuiltIn("mesh:box"), MakeMaterial(Color(1, 0, 1)), {0, 2, -4}).Owner().SetActive(false);
  AddMesh("Disabled", MeshShapes::BuiltIn("mesh:box"), MakeMaterial(Color(1, 0, 1)), {0, 3, -4}).SetEnabled(false);

  Image shot;
  std::string error;
  ASSERT_TRUE(Screenshot::Capture(scene, kWidth, kHeight, shot, &error)) << error;
  ASSERT_EQ(shot.Width(), kWidth);
  ASSERT_EQ(shot.Height(), kHeight);
  // Independent of the reference: the sky is the camera's background; each object shows where
  // the camera maths puts it, in its own hue.
  ExpectColorNear(shot, 2, 2, camera->backgroundColor, 0.01f);
  auto pixelOf = [&](Vector3 world, int& x, int& y) {
    const Vector3 s = camera->WorldToScreenPoint(world);
    x = static_cast<int>(s.x);
    y = kHeight - 1 - static_cast<int>(s.y);  // images count rows from the top
  };
  int x = 0, y = 0;
  pixelOf({0.f, 0.8f, -1.5f}, x, y);
  const Color ball = shot.ColorAt(x, y);
  EXPECT_GT(ball.r, 0.6f);
  EXPECT_GT(ball.g, 0.5f);
  EXPECT_LT(ball.b, ball.g);
  pixelOf({-2.2f, 0.5f, -0.5f}, x, y);
  const Color red = shot.ColorAt(x, y);
  EXPECT_GT(red.r, 2.f * red.g);
  EXPECT_GT(red.r, 2.f * red.b);
  pixelOf({0.f, 3.f, -4.5f}, x, y);  // in front of where the hidden boxes are: sky or ground
  EXPECT_FALSE(shot.ColorAt(x, y).r > 0.9f && shot.ColorAt(x, y).b > 0.9f);
  CompareWithReference(shot, "lit_scene");
}

TEST_F(RenderScreenshotTest, CropBlendTextSpritesDebugLinesAndUi) {
  const bool debug = DebugDraw::Enabled();
  DebugDraw::SetEnabled(true);
  AddMesh("Ground", MeshShapes::BuiltIn("mesh:plane"), MakeMaterial(Color(0.5f, 0.5f, 0.5f)), {0, 0, 0});
  // A wire charged to 40%: the crop shader cuts the box beyond u = 0.4 on each face.
  Material* wire = MakeMaterial(Color(1.f, 0.8f, 0.1f), "crop");
  wire->SetFloat("_CropAmount", 0.4f);
  AddMesh("Wire", MeshShapes::BuiltIn("mesh:box"), wire, {-1.5f, 0.5f, 0.f}, {0, 0, 0}, {2.5f, 0.3f, 0.3f});
  // A half-transparent unlit box in front of an opaque one.
  AddMesh("Back", MeshShapes::BuiltIn("mesh:box"), MakeMaterial(Color(0.1f, 0.3f, 0.9f)), {1.8f, 0.6f, 1.f});
  AddMesh("Glass", MeshShapes::BuiltIn("mesh:box"), MakeMaterial(Color(1.f, 0.2f, 0.2f, 0.5f), "unlit"),
          {1.4f, 0.8f, -1.f}, {0, 30, 0}, {1.2f, 1.2f, 0.2f});
  // A textured quad with an offset: the picture's columns move over by one.
  Image stripImage;
  ASSERT_TRUE(Image::Load(TR_TEST_DIR "/engine/render/data/sprites/strip.png", stripImage));
  Picture strip(stripImage);
  strip.filter = Texture::Filter::Nearest;
  Material* textured = MakeMaterial(Color::White(), "unlit");
  textured->mainTexture = &strip;
  textured->mainTextureOffset = {0.25f, 0.f};
  AddMesh("Poster", MeshShapes::BuiltIn("mesh:quad"), textured, {-1.5f, 2.4f, 0.5f}, {0, 0, 0}, {2.f, 1.f, 1.f});
  // World text and a sprite.
  auto& label = scene.CreateObject("Label");
  label.transform.SetLocalPosition({0.f, 3.6f, 0.f});
  auto& text = label.AddComponent<TextMesh>();
  text.text = "Tile Rescue\n\xE2\x80\xA2 \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // "• Привет"
  text.size = 0.6f;
  text.color = Color(1.f, 1.f, 0.9f);
  auto& icon = scene.CreateObject("Icon");
  icon.transform.SetLocalPosition({2.f, 2.4f, 0.f});
  auto& sprite = icon.AddComponent<SpriteRenderer>();
  sprite.sprite = &strip;
  strip.pixelsPerUnit = 4.f;  // 4 x 2 pixels: 1 x 0.5 units
  DebugDraw::Line({-3, 0.05f, -2}, {3, 0.05f, -2}, Color(0, 1, 1), 0.f);
  // Behind the camera and far off to the side: never drawn.
  AddMesh("Behind", MeshShapes::BuiltIn("mesh:sphere"), MakeMaterial(Color(1, 0, 1)), {0.f, 4.5f, -12.f});
  AddMesh("Aside", MeshShapes::BuiltIn("mesh:box"), MakeMaterial(Color(1, 0, 1)), {40.f, 0.f, 0.f});

  // The UI over it all: a panel, a clipped bar, a radial fill and a run of text.
  UiDrawList ui;
  ui.SetScreenSize(kWidth, kHeight);
  ui.BeginScreenLayer(0);
  UiQuad panel;
  panel.rect = {20, 20, 340, 140};
  panel.color = Color(0.f, 0.f, 0.f, 0.6f);
  ui.AddQuad(panel);
  UiQuad bar;
  bar.rect = {30, 100, 400, 130};  // runs off the panel: clipped to it
  bar.color = Color(0.3f, 0.9f, 0.3f);
  bar.clipped = true;
  bar.clip = {20, 20, 340, 140};
  ui.AddQuad(bar);
  UiQuad dial;
  dial.rect = {250, 30, 330, 90};
  dial.color = Color(1.f, 0.6f, 0.f);
  dial.fill = UiFillMethod::Radial360;
  dial.fillOrigin = UiFillOrigin::Top;
  dial.fillAmount = 0.7f;
  ui.AddQuad(dial);
  UiQuad picture;
  picture.rect = {30, 30, 110, 70};
  picture.sprite = &strip;
  ui.AddQuad(picture);
  const Font& font = *Font::Bold();
  ui.BeginText(&font, 22.f, Color::White(), false, {});
  float pen = 120.f;
  for (uint32_t cp : {0x4Cu, 0x76u, 0x6Cu, 0x20u, 0x33u, 0x20u, 0x2022u, 0x20u, 0x416u}) {  // "Lvl 3 • Ж"
    ui.AddGlyph(cp, pen, 40.f);
    pen += font.Advance(cp, 22.f);
  }

  Image shot;
  Renderer::Stats stats;
  ASSERT_NO_FATAL_FAILURE(RenderWithUi(ui, shot, stats));
  DebugDraw::SetEnabled(debug);
  EXPECT_TRUE(DebugDraw::Lines().empty());  // a line of no duration is drawn once
  EXPECT_EQ(stats.meshes, 5);  // ground, wire, back, glass, poster

  // Probes: the bar stops at the panel's edge; the panel darkens what is under it.
  const Color inBar = shot.ColorAt(330, kHeight - 1 - 115);
  EXPECT_GT(inBar.g, 0.8f);
  const Color pastPanel = shot.ColorAt(345, kHeight - 1 - 115);
  EXPECT_LT(pastPanel.g, pastPanel.r + 0.2f);
  CompareWithReference(shot, "overlay_scene");
}

// The UI gathers each texture's quads into one draw where nothing drawn between them overlaps
// them, and never lifts one over what it was drawn under; opaque ones at full alpha paint their
// own colour without blending, see-through ones still blend.
TEST_F(RenderScreenshotTest, UiQuadsShareDrawsOnlyWhereNothingBetweenOverlapsThem) {
  Picture blue(Image(4, 4, Color(0.f, 0.f, 1.f)));
  Picture halfRed(Image(4, 4, Color(1.f, 0.f, 0.f, 0.5f)));
  UiDrawList ui;
  ui.SetScreenSize(kWidth, kHeight);
  ui.BeginScreenLayer(0);
  auto add = [&ui](UiBounds rect, const Sprite* sprite, Color color) {
    UiQuad q;
    q.rect = rect;
    q.sprite = sprite;
    q.color = color;
    ui.AddQuad(q);
  };
  add({10, 10, 60, 60}, nullptr, Color(0.f, 1.f, 0.f));      // green
  add({200, 10, 260, 60}, &blue, Color::White());             // blue: a texture of its own
  add({100, 10, 150, 60}, nullptr, Color(0.f, 1.f, 0.f));     // green again: joins the first draw
  add({120, 20, 140, 40}, &blue, Color::White());             // blue over it: joins the blue draw
  add({125, 25, 135, 35}, nullptr, Color(1.f, 1.f, 0.f));     // yellow over that: a draw of its own
  add({10, 100, 60, 150}, &halfRed, Color::White());          // see-through: blends
  add({100, 100, 150, 150}, nullptr, Color(1.f, 1.f, 1.f, 0.5f));

  camera->Owner().SetActive(false);  // the UI over black
  Image shot;
  Renderer::Stats stats;
  ASSERT_NO_FATAL_FAILURE(RenderWithUi(ui, shot, stats));
  EXPECT_EQ(stats.drawCalls, 5);  // green, blue, yellow, half red, half white
  auto at = [&shot](int x, int y) { return shot.ColorAt(x, kHeight - 1 - y); };
  ExpectColorNear(shot, 30, kHeight - 1 - 30, Color(0.f, 1.f, 0.f), 0.02f);
  ExpectColorNear(shot, 105, kHeight - 1 - 50, Color(0.f, 1.f, 0.f), 0.02f);
  ExpectColorNear(shot, 122, kHeight - 1 - 22, Color(0.f, 0.f, 1.f), 0.02f);
  ExpectColorNear(shot, 130, kHeight - 1 - 30, Color(1.f, 1.f, 0.f), 0.02f);
  ExpectColorNear(shot, 30, kHeight - 1 - 120, Color(0.5f, 0.f, 0.f), 0.03f);
  ExpectColorNear(shot, 120, kHeight - 1 - 120, Color(0.5f, 0.5f, 0.5f), 0.03f);
  EXPECT_EQ(at(30, 120).a, 1.f);  // the screen stays opaque
  EXPECT_TRUE(blue.Opaque());
  EXPECT_FALSE(halfRed.Opaque());
}

// Small pictures are drawn from one shared texture: quads of different pictures share a draw,
// each shows only its own texels even at its filtered edges, and a picture changed after it was
// first drawn shows its new pixels.
TEST_F(RenderScreenshotTest, SmallPicturesShareOneDrawShowingOnlyTheirOwnTexels) {
  Picture red(Image(2, 2, Color(1.f, 0.f, 0.f)));
  Picture blue(Image(3, 2, Color(0.f, 0.f, 1.f)));
  UiDrawList ui;
  ui.SetScreenSize(kWidth, kHeight);
  ui.BeginScreenLayer(0);
  const UiBounds redRect{10.3f, 10.6f, 50.3f, 50.6f}, blueRect{60, 10, 100, 70};  // magnified, off the pixel grid
  for (auto [rect, picture] : {std::pair{redRect, &red}, std::pair{blueRect, &blue}}) {
    UiQuad q;
    q.rect = rect;
    q.sprite = picture;
    ui.AddQuad(q);
  }
  camera->Owner().SetActive(false);
  RenderTarget target;
  ASSERT_TRUE(target.Resize(kWidth, kHeight));
  Renderer renderer(scene);
  renderer.SetTarget(target.Framebuffer(), kWidth, kHeight);
  renderer.SetUiSource([&ui] { return &ui; });
  auto expectFilled = [&](const UiBounds& rect, Color want, const char* what) {
    Image shot;
    ASSERT_TRUE(target.Read(shot));
    int wrong = 0;
    for (int y = static_cast<int>(std::ceil(rect.yMin)); y < static_cast<int>(rect.yMax); ++y)
      for (int x = static_cast<int>(std::ceil(rect.xMin)); x < static_cast<int>(rect.xMax); ++x) {
        const Color c = shot.ColorAt(x, kHeight - 1 - y);
        if (std::fabs(c.r - want.r) > 0.01f || std::fabs(c.g - want.g) > 0.01f || std::fabs(c.b - want.b) > 0.01f) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << what;
  };
  renderer.Render();
  EXPECT_EQ(renderer.LastStats().drawCalls, 1);
  expectFilled(redRect, Color(1.f, 0.f, 0.f), "red, to its edges");
  expectFilled(blueRect, Color(0.f, 0.f, 1.f), "blue, to its edges");

  red.SetImage(Image(2, 2, Color(0.f, 1.f, 0.f)));
  renderer.Render();
  expectFilled(redRect, Color(0.f, 1.f, 0.f), "red turned green");
}

// A picture shown texel for pixel is sampled at the nearest texel: each pixel must be its texel
// exactly, and a picture shown any other way must still be filtered as before.
TEST_F(RenderScreenshotTest, APictureShownTexelForPixelIsCopiedAndAnyOtherStaysFiltered) {
  Image columns(8, 8, Color::White());
  for (int y = 0; y < 8; ++y)
    for (int x = 1; x < 8; x += 2) {
      uint8_t* p = columns.At(x, y);
      p[0] = p[1] = p[2] = 0;
    }
  Picture picture(columns);
  struct Case {
    const char* what;
    UiBounds rect;
    bool copied;  // every pixel black or white; else the columns blend into greys
  };
  const Case cases[] = {
      {"texel for pixel", {20, 20, 28, 28}, true},
      {"half a pixel aside", {40.5f, 20, 48.5f, 28}, false},
      {"twice as large", {60, 20, 76, 36}, false},
  };
  UiDrawList ui;
  AddScreenQuads(ui, cases, &picture);
  camera->Owner().SetActive(false);
  Image shot;
  Renderer::Stats stats;
  ASSERT_NO_FATAL_FAILURE(RenderWithUi(ui, shot, stats));
  for (const Case& c : cases) {
    int greys = 0;
    for (int y = static_cast<int>(c.rect.yMin) + 1; y < static_cast<int>(c.rect.yMax) - 1; ++y)
      for (int x = static_cast<int>(c.rect.xMin) + 1; x < static_cast<int>(c.rect.xMax) - 1; ++x) {
        const uint8_t v = shot.At(x, kHeight - 1 - y)[0];
        if (v != 0 && v != 255) ++greys;
        if (c.copied) {
          const int texel = x - static_cast<int>(c.rect.xMin);
          EXPECT_EQ(v, texel % 2 ? 0 : 255) << c.what << " at " << x << ", " << y;
        }
      }
    if (!c.copied) {
      EXPECT_GT(greys, 0) << c.what;
    }
  }
}

// A large picture's plain inside is painted its colour without reading the texture, its edges
// still from the texture: the same pixels as the whole picture read from the texture (a copy
// whose middle texel differs, which has no plain inside, shows them), texel for pixel, enlarged
// and shrunk, at full alpha and tinted half transparent.
TEST_F(RenderScreenshotTest, APicturesPlainInsideShowsAsReadFromItsTexture) {
  Image panel(200, 120);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 200; ++x) {
      const int edge = std::min({x, y, 199 - x, 119 - y});
      uint8_t* p = panel.At(x, y);
      p[0] = static_cast<uint8_t>(edge < 12 ? 20 * edge : 230);
      p[1] = static_cast<uint8_t>(edge < 12 ? 255 - 9 * edge : 140);
      p[2] = static_cast<uint8_t>(edge < 12 ? 7 * x % 256 : 60);
      p[3] = static_cast<uint8_t>(edge < 12 ? 21 * edge : 255);
    }
  Image odd = panel;
  odd.At(100, 59)[0] = 0;  // the middle texel, rows counted from the bottom
  Picture plain(panel), uneven(odd);
  ASSERT_GT(plain.Flat().x1 - plain.Flat().x0, 150);
  ASSERT_LE(uneven.Flat().x1 - uneven.Flat().x0, 0);
  struct Case {
    UiBounds rect;
    Color tint;
  };
  const Case cases[] = {
      {{10, 10, 210, 130}, Color::White()},
      {{20, 150, 294, 314.4f}, Color(0.8f, 0.9f, 1.f, 0.6f)},
      {{30.3f, 340.6f, 190.3f, 436.6f}, Color::White()},
  };
  camera->Owner().SetActive(false);
  Image shots[2];
  Renderer::Stats stats[2];
  const Picture* pictures[2] = {&plain, &uneven};
  for (int i = 0; i < 2; ++i) {
    UiDrawList ui;
    AddScreenQuads(ui, cases, pictures[i]);
    ASSERT_NO_FATAL_FAILURE(RenderWithUi(ui, shots[i], stats[i]));
  }
  EXPECT_GT(stats[0].drawCalls, stats[1].drawCalls) << "the plain inside took no draw of its own";
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      bool nearOdd = false;  // where the copy's odd texel shows
      for (const Case& c : cases) {
        const float cx = c.rect.xMin + (c.rect.xMax - c.rect.xMin) * 100.5f / 200.f;
        const float cy = c.rect.yMin + (c.rect.yMax - c.rect.yMin) * 60.5f / 120.f;
        nearOdd = nearOdd || (std::fabs(x + 0.5f - cx) < 4.f && std::fabs(kHeight - y - 0.5f - cy) < 4.f);
      }
      if (nearOdd) continue;
      for (int k = 0; k < 3; ++k)
        ASSERT_NEAR(shots[0].At(x, y)[k], shots[1].At(x, y)[k], 1) << "at " << x << ", " << y;
    }
}

}  // namespace

namespace {

// A transparent material blends by what it carries in the end: its alpha and its mesh's vertex
// colours. At full alpha on opaque vertices it shows its own colour, half-transparent vertices
// still blend, and at alpha 0 it leaves the picture as it was.
TEST_F(RenderScreenshotTest, TransparentMeshesBlendByTheirAlphaAndVertexColours) {
  const Color sky = camera->backgroundColor, red(1.f, 0.2f, 0.2f);
  struct Case {
    const char* name;
    float materialAlpha, vertexAlpha;
    Color want;
  };
  const Case cases[] = {
      {"full alpha, opaque vertices", 1.f, 1.f, red},
      {"full alpha, half-transparent vertices", 1.f, 0.5f, Color::Lerp(sky, red, 0.5f)},
      {"half alpha, opaque vertices", 0.5f, 1.f, Color::Lerp(sky, red, 0.5f)},
      {"alpha 0", 0.f, 1.f, sky},
  };
  std::vector<std::unique_ptr<Mesh>> meshes;
  std::vector<Vector3> at;
  for (size_t i = 0; i < std::size(cases); ++i) {
    meshes.push_back(MeshShapes::Box(Vector3::One(), Color(1.f, 1.f, 1.f, cases[i].vertexAlpha)));
    Material* m = MakeMaterial(Color(red.r, red.g, red.b, cases[i].materialAlpha), "unlit");
    m->transparent = true;
    at.push_back({-2.4f + 1.6f * static_cast<float>(i), 1.5f, 0.f});
    AddMesh(cases[i].name, meshes.back().get(), m, at.back(), Vector3::Zero(), {1.2f, 1.2f, 0.2f});
  }
  Image shot;
  std::string error;
  ASSERT_TRUE(Screenshot::Capture(scene, kWidth, kHeight, shot, &error)) << error;
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    const Vector3 s = camera->WorldToScreenPoint(at[i]);
    ExpectColorNear(shot, static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y), cases[i].want, 0.02f);
  }
}

// A see-through-flagged unlit backdrop at full alpha over the whole view paints every pixel the
// scene leaves, in its own colour, and still hides what lies behind it; faded, it blends with the
// camera's background.
TEST_F(RenderScreenshotTest, ABackdropOverTheWholeViewPaintsWhatTheSceneLeavesAndHidesWhatIsBehind) {
  const Color sky = camera->backgroundColor, cream(0.95f, 0.9f, 0.8f), red(1.f, 0.2f, 0.2f);
  Material* backdrop = MakeMaterial(cream, "unlit");
  backdrop->transparent = true;
  AddMesh("Backdrop", MeshShapes::BuiltIn("mesh:quad"), backdrop, {0.f, 0.f, 20.f}, Vector3::Zero(), {300.f, 300.f, 1.f});
  Transform& boxAt = AddMesh("Box", MeshShapes::BuiltIn("mesh:box"), MakeMaterial(red, "unlit"), {}).GetTransform();
  for (float alpha : {1.f, 0.5f})
    for (bool behind : {false, true}) {
      SCOPED_TRACE(std::string(behind ? "a box behind, alpha " : "a box in front, alpha ") + std::to_string(alpha));
      backdrop->color.a = alpha;
      const Vector3 box{0.f, 0.5f, behind ? 30.f : 0.f};
      boxAt.SetLocalPosition(box);
      boxAt.SetLocalScale(Vector3::One() * (behind ? 8.f : 1.f));
      Image shot;
      std::string error;
      ASSERT_TRUE(Screenshot::Capture(scene, kWidth, kHeight, shot, &error)) << error;
      const Color left = alpha < 1.f ? Color::Lerp(sky, cream, alpha) : cream;
      ExpectColorNear(shot, 2, 2, left, 0.02f);
      ExpectColorNear(shot, kWidth - 3, kHeight - 3, left, 0.02f);
      const Vector3 s = camera->WorldToScreenPoint(box);
      const Color hidden = alpha < 1.f ? Color::Lerp(red, cream, alpha) : cream;
      ExpectColorNear(shot, static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y), behind ? hidden : red, 0.02f);
    }
}

// Particles are drawn: a still, large red burst in front of the camera shows where it is.
TEST_F(RenderScreenshotTest, ParticlesAreDrawnAsQuadsAndBoxes) {
  for (bool boxes : {false, true}) {
    auto& fx = scene.CreateObject(boxes ? "Boxes" : "Quads");
    fx.transform.SetLocalPosition({0.f, 0.5f, 0.f});
    auto& burst = fx.AddComponent<ParticleBurst>();
    burst.boxes = boxes;
    burst.speedMin = burst.speedMax = 0.f;
    burst.lifetimeMin = burst.lifetimeMax = 10.f;
    burst.sizeStart = burst.sizeEnd = 2.f;
    burst.colorStart = burst.colorEnd = Color(1.f, 0.f, 0.f, 1.f);
    Frames(3);
    ASSERT_FALSE(burst.Particles().empty());
    Image shot;
    ASSERT_TRUE(Screenshot::Capture(scene, kWidth, kHeight, shot));
    Vector3 p = camera->WorldToScreenPoint(fx.transform.Position());
    Color c = shot.ColorAt(static_cast<int>(p.x), static_cast<int>(p.y));
    EXPECT_GT(c.r, 0.3f) << (boxes ? "boxes" : "quads");
    EXPECT_LT(c.g, 0.1f) << (boxes ? "boxes" : "quads");
    scene.Destroy(fx);
    Frames(1);
  }
}

}  // namespace
