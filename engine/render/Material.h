#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/content/Asset.h"
#include "engine/content/ClassBuilder.h"
#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/render/MaterialFloats.h"

namespace engine {

class Texture;

// How a surface is drawn: a shader, a colour (its alpha blends), a main texture with offset and
// scale, and named float properties. Shaders:
//   "lit"    directional light and ambient; vertex colour x colour x texture (the default)
//   "unlit"  vertex colour x colour x texture
//   "crop"   "lit" that draws nothing past the fraction "_CropAmount" (0..1) along u
//   "unlit-crop"  the same without light
// Content: an asset of class "Material" with the fields below, for example
//   {"class": "Material", "fields": {"shader": "crop", "color": "#FFCC00", "floats": {"_CropAmount": 0.5}}}
// Materials from content are shared; MeshRenderer::GetMaterial makes a renderer its own copy.
class Material : public Asset {
 public:
  enum class ShaderKind : uint8_t { Lit, Unlit, Crop, UnlitCrop };

  std::string shader = "lit";
  Color color = Color::White();
  Texture* mainTexture = nullptr;
  Vector2 mainTextureOffset;
  Vector2 mainTextureScale{1, 1};
  // Blended even when the colour is opaque (a texture with transparent parts).
  bool transparent = false;
  MaterialFloats floats;

  static void Describe(ClassBuilder<Material>& b);

  Material() = default;
  Material(const Material& other) = default;
  Material& operator=(const Material&) = default;
  // A copy with " (Instance)" after the id.
  std::unique_ptr<Material> Clone() const;

  Color GetColor() const { return color; }
  void SetColor(const Color& c) { color = c; }
  float GetFloat(std::string_view name) const { return floats.Get(name); }
  void SetFloat(std::string_view name, float value) { floats.Set(name, value); }
  bool HasFloat(std::string_view name) const { return floats.Has(name); }

  ShaderKind Kind() const;
  // Drawn after the opaque ones, far to near, with blending.
  bool IsTransparent() const { return transparent || color.a < 1.f; }
};

}  // namespace engine
