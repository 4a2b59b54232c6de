/*
 * Draws a scene into one render target that lives for the whole process and reads the result back
 * as an image. The screen size is global state: it is changed before the UI lays out and put back
 * once the picture is read. Saving is a capture followed by writing the PNG, so both report
 * failure through the same error string.
 */
#include "engine/render/Screenshot.h"

#include <memory>

#include "engine/platform/OffscreenContext.h"
#include "engine/platform/Screen.h"
#include "engine/render/DrawWarmup.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {
RenderTarget& Target() {
  static RenderTarget target;
  return target;
}

bool SizeInRange(int width, int height) { return width > 0 && height > 0 && width <= 16384 && height <= 16384; }
}  // namespace

// An unusable size is ignored, and a failed resize goes unreported here: Capture resizes the same
// target again and reports it.
void Screenshot::Prepare(int width, int height) {
  if (!SizeInRange(width, height)) return;
  Target().Resize(width, height);
  Renderer::BuildUiProgram();
}

bool Screenshot::Capture(Scene& scene, int width, int height, Image& out, std::string* error) {
  if (!SizeInRange(width, height)) {
    if (error) *error = "screenshot size out of range";
    return false;
  }
  const int oldW = Screen::Width(), oldH = Screen::Height();
  Screen::SetSize(width, height);
  UiSystem* ui = UiSystem::CurrentFor(scene);
  // Each return after the size change has to call this. The size goes back first, because the draw
  // list is then built again for it.
  auto restore = [&] {
    Screen::SetSize(oldW, oldH);
    if (ui) ui->BuildDrawList();
  };
  // Pictures and fonts need no GL: at launch they are made ready while Mesa still loads.
  const UiDrawList* drawList = ui ? &ui->BuildDrawList() : nullptr;
  DrawWarmup::Prepare(scene, drawList);
  if (!OffscreenContext::Shared(error)) {
    restore();
    return false;
  }
  RenderTarget& target = Target();
  if (!target.Resize(width, height)) {
    if (error) *error = "the off-screen framebuffer could not be made";
    restore();
    return false;
  }
  Renderer renderer(scene);
  renderer.SetTarget(target.Framebuffer(), width, height);
  renderer.Render();
  // Nothing is read back when the renderer is unusable, so the message below can tell the two
  // failures apart.
  const bool ok = renderer.Usable() && target.Read(out);
  restore();
  if (!ok && error) *error = renderer.Usable() ? "the picture could not be read back" : "the renderer's shaders failed";
  return ok;
}

bool Screenshot::Save(Scene& scene, const std::string& file, int width, int height, std::string* error) {
  Image image;
  if (!Capture(scene, width, height, image, error)) return false;
  if (!image.SavePng(file)) {
    if (error) *error = "cannot write " + file;
    return false;
  }
  return true;
}

}  // namespace engine
