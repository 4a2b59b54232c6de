#include "engine/render/RenderClasses.h"

#include <filesystem>

#include "engine/content/AssetDatabase.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/Picture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

namespace engine {

void RegisterRenderClasses() {
  RegisterClass<Camera>();
  RegisterClass<MeshRenderer>();
  RegisterClass<SpriteRenderer>();
  RegisterClass<TextMesh>();
  RegisterClass<DirectionalLight>();
  RegisterClass<Material>();
  RegisterClass<Sprite>();
}

void RegisterRenderAssets(AssetDatabase& db) {
  db.RegisterLoader("png", [](const std::string& file, AssetDatabase&) -> std::unique_ptr<Asset> {
    std::string error;
    std::unique_ptr<Picture> p = Picture::LoadFile(file, &error);
    if (!p) throw ContentError(file, "", "unreadable picture: " + error);
    // Pictures in a "textures" folder cover surfaces and tile (a scrolling belt); everything else
    // is a sprite, whose edges must not bleed into each other. Surfaces are seen at a slant and
    // small, so they are filtered through mipmaps, one level a pixel (the tile faces are most
    // of the textured pixels of a level).
    if (std::filesystem::path(file).parent_path().filename() == "textures") {
      p->wrap = Texture::Wrap::Repeat;
      p->mipmaps = true;
      p->nearestLevel = true;
    }
    return p;
  });
  db.RegisterLoader("ttf", [](const std::string& file, AssetDatabase&) -> std::unique_ptr<Asset> {
    std::string error;
    std::unique_ptr<Font> f = Font::LoadFile(file, &error);
    if (!f) throw ContentError(file, "", error);
    return f;
  });
  db.RegisterKind("Mesh", &MeshShapes::LoadCombined);
  for (const char* id : MeshShapes::kBuiltInIds)
    if (!db.Find(id)) db.Add(id, std::make_unique<Mesh>(*MeshShapes::BuiltIn(id)));
  // The system's fonts that text without a font of its own draws with: one copy each in memory.
  const std::pair<const char*, Font* (*)()> fonts[] = {{"font:default", &Font::Default}, {"font:bold", &Font::Bold}};
  for (auto [id, system] : fonts) {
    if (db.Find(id)) continue;
    const Font* f = system();
    if (f->Loaded()) db.Add(id, Font::SharingWith(*f));
  }
}

}  // namespace engine
