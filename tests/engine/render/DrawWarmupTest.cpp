#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/OffscreenContext.h"
#include "engine/render/DrawWarmup.h"
#include "engine/render/GpuContext.h"
#include "engine/render/Font.h"
#include "engine/render/Picture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UiDrawList.h"
#include "support/EngineFixture.h"

namespace {

using engine::Picture;

class DrawWarmupTest : public testing_support::EngineFixture {
 protected:
  std::unique_ptr<Picture> Load(const char* name) {
    auto p = Picture::LoadFile(std::string(TR_TEST_DIR "/engine/render/data/") + name);
    EXPECT_NE(p, nullptr) << name;
    return p;
  }
  void AddSprite(const char* name, Picture& picture, bool active) {
    auto& object = scene.CreateObject(name);
    object.AddComponent<engine::SpriteRenderer>().sprite = &picture;
    object.SetActive(active);
  }
  // A picture shown (or not) by a sprite of its own.
  std::unique_ptr<Picture> OnSprite(const char* object, const char* file, bool active = true) {
    auto p = Load(file);
    if (p) AddSprite(object, *p, active);
    return p;
  }
};

// What the frame draws is decoded ahead, what it does not draw stays on disk.
TEST_F(DrawWarmupTest, DecodesWhatTheFrameDrawsAndNothingElse) {
  auto shown = OnSprite("Shown", "sprites/strip.png");
  auto hidden = OnSprite("Hidden", "lit_scene.png", false);
  auto inUi = Load("overlay_scene.png");
  engine::UiDrawList ui;
  ui.BeginScreenLayer(0);
  engine::UiQuad quad;
  quad.sprite = inUi.get();
  ui.AddQuad(quad);
  const engine::Font& font = *engine::Font::Bold();
  ui.BeginText(&font, 20.f, engine::Color::White(), false, {});
  ui.AddGlyph('A', 0, 0);

  const uint64_t before = engine::Texture::FilesDecoded();
  engine::DrawWarmup::Prepare(scene, &ui);
  EXPECT_EQ(engine::Texture::FilesDecoded() - before, 2u);
  EXPECT_TRUE(shown->PixelsInMemory());
  EXPECT_TRUE(inUi->PixelsInMemory());
  EXPECT_FALSE(hidden->PixelsInMemory());
  EXPECT_TRUE(font.AtlasBaked());
  EXPECT_FALSE(shown->NeedsDecoding());
  EXPECT_TRUE(hidden->NeedsDecoding());
  EXPECT_TRUE(log.lines.empty());
}

// As the window's frame system it prepares the first frame drawn with a GL context, and only that
// one: a headless frame decodes nothing.
TEST_F(DrawWarmupTest, AsAFrameSystemPreparesTheFirstFrameDrawnWithAContext) {
  auto first = OnSprite("First", "sprites/strip.png");
  auto second = OnSprite("Second", "overlay_scene.png");
  auto later = Load("lit_scene.png");
  engine::DrawWarmup warmup(scene);
  scene.AddSystem(&warmup);
  engine::GpuContext::Released();  // as in a headless run
  Frames(1);
  EXPECT_FALSE(warmup.Done());
  EXPECT_FALSE(first->PixelsInMemory());

  std::string error;
  ASSERT_NE(engine::OffscreenContext::Shared(&error), nullptr) << error;
  Frames(1);
  EXPECT_TRUE(warmup.Done());
  EXPECT_TRUE(first->PixelsInMemory());
  EXPECT_TRUE(second->PixelsInMemory());
  AddSprite("Later", *later, true);
  Frames(1);
  EXPECT_FALSE(later->PixelsInMemory());  // left to its first draw, as without a warm-up
  scene.RemoveSystem(&warmup);
  EXPECT_TRUE(log.lines.empty());
}

}  // namespace
