/*
 * Binds the material's fields to their content names, copies materials and turns the shader name
 * into the kind to draw with.
 */
#include "engine/render/Material.h"

#include "engine/render/Texture.h"

namespace engine {

void Material::Describe(ClassBuilder<Material>& b) {
  b.Name("Material")
      .Field("shader", &Material::shader)
      .Field("color", &Material::color)
      .Field("mainTexture", &Material::mainTexture)
      .Field("mainTextureOffset", &Material::mainTextureOffset)
      .Field("mainTextureScale", &Material::mainTextureScale)
      .Field("transparent", &Material::transparent)
      .Field("floats", &Material::floats);
}

std::unique_ptr<Material> Material::Clone() const {
  // The copy has its own floats but points to the same texture, which it does not own.
  auto m = std::make_unique<Material>(*this);
  m->id = id + " (Instance)";
  return m;
}

Material::ShaderKind Material::Kind() const {
  if (shader == "unlit") return ShaderKind::Unlit;
  if (shader == "crop") return ShaderKind::Crop;
  if (shader == "unlit-crop") return ShaderKind::UnlitCrop;
  // An unknown or misspelt name also ends up here and draws as lit.
  return ShaderKind::Lit;
}

}  // namespace engine
