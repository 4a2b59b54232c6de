/*
 * Checks how renderers share materials and when they get copies of their own. A renderer draws the
 * shared material of a slot until GetMaterial makes a private copy for that slot; from then on the
 * copy is drawn, while the shared one stays readable. The first tests build materials in code,
 * covering slot changes and clones, and the later ones load materials and templates from test
 * content and expect the same sharing.
 */
#include <gtest/gtest.h>

#include "engine/content/AssetDatabase.h"
#include "engine/content/Spawn.h"
#include "engine/content/Template.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/Picture.h"
#include "engine/render/RenderClasses.h"
#include "support/EngineFixture.h"

using engine::Color;
using engine::Material;
using engine::MeshRenderer;

namespace {

// Two renderers start on one material, so a change can be seen to reach both or only one.
class MaterialTest : public testing_support::EngineFixture {
 protected:
  MaterialTest() {
    shared.id = "materials/red";
    shared.color = Color(1, 0, 0);
    first = &scene.CreateObject("First").AddComponent<MeshRenderer>();
    second = &scene.CreateObject("Second").AddComponent<MeshRenderer>();
    first->materials = {&shared};
    second->materials = {&shared};
  }
  Material shared;
  MeshRenderer* first = nullptr;
  MeshRenderer* second = nullptr;
};

TEST_F(MaterialTest, GetMaterialCopiesOnFirstUseForThatRendererOnly) {
  EXPECT_EQ(first->GetSharedMaterial(), &shared);
  EXPECT_FALSE(first->HasOwnCopy(0));  // reading the shared one copies nothing
  // This call has a lasting effect: it makes the copy. Code that only reads should use
  // GetSharedMaterial, or the renderer stops following the shared material.
  Material* own = first->GetMaterial();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, &shared);
  EXPECT_EQ(first->GetMaterial(), own);  // made once
  EXPECT_EQ(own->id, "materials/red (Instance)");
  // Changes a colour, a float and an offset, so a copy that still shared any of the three with its
  // source would be caught below.
  own->color = Color(0, 0, 1, 0.5f);
  own->SetFloat("_CropAmount", 0.5f);
  own->mainTextureOffset = {0.25f, 0.f};
  EXPECT_EQ(shared.color, Color(1, 0, 0));
  EXPECT_FALSE(shared.HasFloat("_CropAmount"));
  EXPECT_EQ(shared.mainTextureOffset, engine::Vector2(0, 0));
  // The copy comes before the shared material when drawing, yet GetSharedMaterial still returns
  // the original.
  EXPECT_EQ(first->DrawnMaterial(0), own);
  EXPECT_TRUE(own->IsTransparent());
  EXPECT_EQ(second->DrawnMaterial(0), &shared);
  EXPECT_EQ(first->GetSharedMaterial(), &shared);
  // Changing the shared material shows wherever no copy was made.
  shared.color = Color(0, 1, 0);
  EXPECT_EQ(second->DrawnMaterial(0)->color, Color(0, 1, 0));
  // The copy was taken earlier and keeps its own blue; later changes to the shared material do not
  // reach it.
  EXPECT_EQ(first->DrawnMaterial(0)->color, Color(0, 0, 1, 0.5f));
}

TEST_F(MaterialTest, SwappingASlotDropsItsCopyButKeepsItAlive) {
  // Taken before the swap, so it refers to the copy that the slot is about to drop.
  engine::Ref<Material> handle(first->GetMaterial());
  Material other;
  // With no index given, slot 0 is replaced, and the new material is drawn at once instead of the
  // old copy.
  first->SetSharedMaterial(&other);
  EXPECT_EQ(first->DrawnMaterial(0), &other);
  EXPECT_FALSE(first->HasOwnCopy(0));
  EXPECT_TRUE(handle);  // a tween holding the old copy does not dangle
  // The list has one entry, so setting slot 2 makes it three long and leaves slot 1 empty.
  first->SetSharedMaterial(&shared, 2);  // grows the list
  EXPECT_EQ(first->MaterialCount(), 3);
  EXPECT_EQ(first->GetSharedMaterial(1), nullptr);
  EXPECT_EQ(first->GetMaterial(1), nullptr);  // nothing to copy
  // The list has slots 0 to 2, so 3 is just past the end. This and a negative index give null and
  // do not grow the list.
  EXPECT_EQ(first->GetMaterial(3), nullptr);
  EXPECT_EQ(first->GetMaterial(-1), nullptr);
  // Copies are kept for each slot: slot 2 gets one although slot 0 has lost its own.
  EXPECT_NE(first->GetMaterial(2), &shared);
}

TEST_F(MaterialTest, ACloneDrawsTheSharedMaterialNotTheOriginalsCopy) {
  // Gives the original a blue copy first, so a clone that took the copy along would draw the wrong
  // material.
  first->GetMaterial()->color = Color(0, 0, 1);
  MeshRenderer* copy = engine::Clone(first->Owner()).GetComponent<MeshRenderer>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->DrawnMaterial(0), &shared);
  scene.Destroy(first->Owner());
  // Carries out the destruction now, so the clone is checked with the original already gone.
  scene.FlushDestroyed();
  EXPECT_EQ(copy->GetSharedMaterial(), &shared);
}

class MaterialContentTest : public testing_support::EngineFixture {
 protected:
  // Registration comes before any load, so that the tests can load materials, sprites, meshes and
  // templates by id.
  MaterialContentTest() : db(TR_TEST_DIR "/engine/render/data") {
    engine::RegisterRenderClasses();
    engine::RegisterRenderAssets(db);
  }
  engine::AssetDatabase db;
};

TEST_F(MaterialContentTest, MaterialLoadsWithItsPictureAndFloats) {
  auto& m = db.Load<Material>("materials/wire");
  EXPECT_EQ(m.Kind(), Material::ShaderKind::Crop);
  EXPECT_FLOAT_EQ(m.color.a, 128.f / 255.f);
  EXPECT_FLOAT_EQ(m.GetFloat("_CropAmount"), 0.25f);
  EXPECT_FLOAT_EQ(m.mainTextureOffset.x, 0.5f);
  ASSERT_NE(m.mainTexture, nullptr);
  // The picture is a texture (bottom row first) and the sprite of its whole area at once.
  EXPECT_EQ(m.mainTexture->Width(), 4);
  EXPECT_EQ(m.mainTexture->Height(), 2);
  // Four bytes to a pixel, so index 3 is the first pixel's alpha. A row is 4 pixels, or 16 bytes,
  // so the next line's index 16 is the red byte of the second row's first pixel.
  EXPECT_EQ(m.mainTexture->Pixels()[3], 0);                 // bottom-left: transparent
  EXPECT_EQ(m.mainTexture->Pixels()[4 * 4 + 0], 255);       // top-left: red
  auto& sprite = db.Load<engine::Sprite>("sprites/strip.png");
  // The same texture object, not an equal one: the material and the sprite share one loaded
  // picture.
  EXPECT_EQ(sprite.texture, m.mainTexture);
  EXPECT_EQ(sprite.rectSize, engine::Vector2(4, 2));
  // A faulty material throws, so callers never receive a half-filled one.
  EXPECT_THROW(db.Load("materials/broken"), engine::ContentError);
}

TEST_F(MaterialContentTest, SpawnedRenderersShareMeshAndMaterial) {
  auto& t = db.Load<engine::Template>("templates/wire");
  MeshRenderer* a = engine::Spawn(t).GetComponent<MeshRenderer>();
  MeshRenderer* b = engine::Spawn(t).GetComponent<MeshRenderer>();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->mesh, &db.Load<engine::Mesh>("mesh:box"));
  // Six faces of two triangles each.
  EXPECT_EQ(a->mesh->TriangleCount(), 12);
  ASSERT_EQ(a->MaterialCount(), 1);
  EXPECT_EQ(a->GetSharedMaterial(), b->GetSharedMaterial());
  a->GetMaterial()->SetFloat("_CropAmount", 1.f);
  // Changing one spawned renderer's copy leaves the other at the 0.25 read from the file.
  EXPECT_FLOAT_EQ(b->DrawnMaterial(0)->GetFloat("_CropAmount"), 0.25f);
}

}  // namespace
