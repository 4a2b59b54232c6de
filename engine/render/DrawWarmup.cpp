#include "engine/render/DrawWarmup.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

namespace {
constexpr unsigned kMaxThreads = 8;

template <class T>
void KeepDistinct(std::vector<T>& v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
}
}  // namespace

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
    for (const UiTextRun& run : ui->Texts()) font(run.font ? run.font : Font::Default());
  }
  KeepDistinct(pictures);
  KeepDistinct(fonts);
  // Fonts first: baking an atlas takes longer than decoding any picture of ours.
  const size_t jobs = fonts.size() + pictures.size();
  if (jobs < 2) return;  // nothing to gain over drawing as usual
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < jobs;) {
      if (i < fonts.size())
        fonts[i]->Atlas();
      else
        pictures[i - fonts.size()]->DecodeAhead();
    }
  };
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t helpers = std::min<size_t>({jobs, cores, kMaxThreads}) - 1;
  std::vector<std::thread> threads;
  threads.reserve(helpers);
  for (size_t i = 0; i < helpers; ++i) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
}

}  // namespace engine
