/*
 * Keeps a process-wide list of activated sprite renderers, from which a scene's drawable ones are
 * collected. The list holds plain pointers and owns nothing, so both deactivation and destruction
 * take the renderer out.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>

#include "engine/render/Sprite.h"

namespace engine {

namespace {
std::vector<SpriteRenderer*>& ActiveSprites() {
  static std::vector<SpriteRenderer*> list;
  return list;
}
}  // namespace

void SpriteRenderer::Describe(ClassBuilder<SpriteRenderer>& b) {
  b.Name("SpriteRenderer")
      .Field("sprite", &SpriteRenderer::sprite)
      .Field("color", &SpriteRenderer::color)
      .Field("flipX", &SpriteRenderer::flipX)
      .Field("flipY", &SpriteRenderer::flipY)
      .Field("sortingOrder", &SpriteRenderer::sortingOrder);
}

// Appends without clearing `out`, in order of activation; no sorting happens here.
void SpriteRenderer::CollectActive(const Scene* scene, std::vector<SpriteRenderer*>& out) {
  for (SpriteRenderer* s : ActiveSprites())
    if (s->GetScene() == scene && s->IsActiveAndEnabled() && !s->IsDestroyed()) out.push_back(s);
}

void SpriteRenderer::OnActivated() {
  auto& list = ActiveSprites();
  // A second activation must not list the renderer twice, or it would be collected twice.
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void SpriteRenderer::OnDeactivated() { std::erase(ActiveSprites(), this); }

SpriteRenderer::~SpriteRenderer() { std::erase(ActiveSprites(), this); }

}  // namespace engine
