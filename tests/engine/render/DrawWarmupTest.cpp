#include <gtest/gtest.h>

#include <memory>

#include "engine/render/DrawWarmup.h"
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
};

// What the frame draws is decoded ahead, what it does not draw stays on disk.
TEST_F(DrawWarmupTest, DecodesWhatTheFrameDrawsAndNothingElse) {
  auto shown = Load("sprites/strip.png");
  auto hidden = Load("lit_scene.png");
  auto inUi = Load("overlay_scene.png");
  AddSprite("Shown", *shown, true);
  AddSprite("Hidden", *hidden, false);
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

}  // namespace
