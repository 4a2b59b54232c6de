#pragma once

namespace engine {

class AssetDatabase;

// Makes the renderer's components (Camera, MeshRenderer, SpriteRenderer, TextMesh,
// DirectionalLight) and asset classes (Material, Sprite) known to content by name.
void RegisterRenderClasses();

// Teaches a database the renderer's assets:
//   "*.png"            a Picture (texture and whole-area sprite at once)
//   "*.ttf"            a Font
//   "mesh:box" ...     the built-in meshes of MeshShapes::BuiltIn
//   "font:default", "font:bold"   DejaVu Sans and DejaVu Sans Bold
void RegisterRenderAssets(AssetDatabase& db);

}  // namespace engine
