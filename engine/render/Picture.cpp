/*
 * Fills both sides of a picture, the texture and the sprite's rectangle over its whole area, from
 * an image or a file.
 */
#include "engine/render/Picture.h"

#include "engine/render/Image.h"

namespace engine {

// Delegates so that `texture` points at this object here too.
Picture::Picture(const Image& image) : Picture() {
  SetImage(image);
  rectSize = {static_cast<float>(Width()), static_cast<float>(Height())};
}

std::unique_ptr<Picture> Picture::LoadFile(const std::string& path, std::string* error) {
  auto p = std::make_unique<Picture>();
  if (!p->SetSourceFile(path, error)) return nullptr;
  p->rectSize = {static_cast<float>(p->Width()), static_cast<float>(p->Height())};
  p->id = path;
  return p;
}

}  // namespace engine
