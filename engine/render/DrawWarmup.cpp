/*
 * Collects the undecoded textures and unbaked fonts that a scene's active renderers and its UI
 * refer to, then runs one job for each in parallel. RenderPhase triggers this once, and Prepare
 * can also be called directly.
 */
#include "engine/render/DrawWarmup.h"

#include <algorithm>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/GpuContext.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParallelJobs.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {
constexpr unsigned kMaxThreads = 8;

template <class T>
void KeepDistinct(std::vector<T>& v) {
  // Sorting brings equal pointers together, since unique drops only neighbours: A, B, A becomes A,
  // B. Without it two jobs could decode the same texture at once.
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
}
}  // namespace

void DrawWarmup::RenderPhase() {
  // Frames without a context leave done_ unset, so the work waits for the first frame that has
  // one.
  if (done_ || !GpuContext::Live()) return;
  done_ = true;
  // The list the renderer draws in this frame: built once a frame, so it is built here for both.
  UiSystem* ui = UiSystem::CurrentFor(scene_);
  Prepare(scene_, ui ? &ui->DrawList() : nullptr);
}

void DrawWarmup::Prepare(const Scene& scene, const UiDrawList* ui) {
  std::vector<const Texture*> pictures;
  std::vector<const Font*> fonts;
  auto picture = [&pictures](const Texture* t) {
    if (t && t->NeedsDecoding()) pictures.push_back(t);
  };
  auto font = [&fonts](const Font* f) {
    if (f && !f->AtlasBaked()) fonts.push_back(f);
  };
  std::vector<MeshRenderer*> meshes;
  MeshRenderer::CollectActive(&scene, meshes);
  for (const MeshRenderer* r : meshes)
    for (int i = 0; i < r->MaterialCount(); ++i)
      if (const Material* m = r->DrawnMaterial(i)) picture(m->mainTexture);
  std::vector<SpriteRenderer*> sprites;
  SpriteRenderer::CollectActive(&scene, sprites);
  for (const SpriteRenderer* s : sprites)
    if (s->sprite) picture(s->sprite->texture);
  std::vector<TextMesh*> texts;
  TextMesh::CollectActive(&scene, texts);
  for (const TextMesh* t : texts) font(&t->UsedFont());
  if (ui) {
    for (const UiQuad& q : ui->Quads())
      if (q.sprite) picture(q.sprite->texture);
    // A run without a font counts as using the default one, so that atlas is prepared too.
    for (const UiTextRun& run : ui->Texts()) font(run.font ? run.font : Font::Default());
  }
  KeepDistinct(pictures);
  KeepDistinct(fonts);
  // Fonts first: baking an atlas takes longer than decoding any picture of ours.
  const size_t jobs = fonts.size() + pictures.size();
  if (jobs < 2) return;  // nothing to gain over drawing as usual
  // One index covers both lists: with 2 fonts and 3 pictures, job 3 decodes pictures[1].
  ParallelJobs::Run(jobs, kMaxThreads, [&](size_t i) {
    if (i < fonts.size())
      fonts[i]->Atlas();
    else
      pictures[i - fonts.size()]->DecodeAhead();
  });
}

}  // namespace engine
