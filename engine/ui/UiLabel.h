#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/ui/TextLayout.h"
#include "engine/ui/UiAlignment.h"
#include "engine/ui/UiGraphic.h"

namespace engine {

class Font;
class Sprite;

// A text in the element's rectangle, with the markup of RichText (colour, size, inline sprites
// from `sprites`). `text` holds exactly what was set, markup included: game code and the runner's
// dump read it back as it stands. Labels take no presses unless marked as raycast targets.
class UiLabel : public UiGraphic {
 public:
  UiLabel() { raycastTarget = false; }

  std::string text;
  Font* font = nullptr;  // none: the default font
  float fontSize = 36.f;
  UiAlignment alignment = UiAlignment::TopLeft;
  bool wrap = true;
  float lineSpacing = 1.f;
  std::vector<Sprite*> sprites;

  void SetText(std::string value) { text = std::move(value); }
  const std::string& Text() const { return text; }
  // The size the text takes at the current rectangle width.
  float PreferredWidth();
  float PreferredHeight();
  // The laid-out text (brought up to date first).
  const TextLayout& Layout();

  void AppendTo(UiDrawList& list, const UiSpace& space, const UiBounds& rect, const UiDrawState& state) override;
  void DumpState(nlohmann::json& out) const override;

  static void Describe(ClassBuilder<UiLabel>& b);

 private:
  const TextLayout& LayoutFor(const UiBounds& rect);
  TextLayout layout_;
  // What the cached layout was made from.
  bool laidOut_ = false;
  std::string laidText_;
  const Font* laidFont_ = nullptr;
  float laidSize_ = 0, laidSpacing_ = 0;
  UiAlignment laidAlignment_ = UiAlignment::TopLeft;
  bool laidWrap_ = true;
  UiBounds laidRect_;
  size_t laidSprites_ = 0;
};

}  // namespace engine
