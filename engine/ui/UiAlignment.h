#pragma once
#include <cstdint>
#include <utility>

#include "engine/content/EnumNames.h"
#include "engine/core/Vector2.h"

namespace engine {

// Where content sits in a rectangle: text in a label, children in a layout group.
enum class UiAlignment : uint8_t {
  TopLeft, Top, TopRight,
  Left, Center, Right,
  BottomLeft, Bottom, BottomRight,
};

template <>
struct EnumNames<UiAlignment> {
  static constexpr std::pair<UiAlignment, const char*> values[] = {
      {UiAlignment::TopLeft, "TopLeft"},       {UiAlignment::Top, "Top"},       {UiAlignment::TopRight, "TopRight"},
      {UiAlignment::Left, "Left"},             {UiAlignment::Center, "Center"}, {UiAlignment::Right, "Right"},
      {UiAlignment::BottomLeft, "BottomLeft"}, {UiAlignment::Bottom, "Bottom"}, {UiAlignment::BottomRight, "BottomRight"}};
};

// The alignment as fractions of the free space: x 0 left .. 1 right, y 0 bottom .. 1 top.
inline Vector2 AlignmentFraction(UiAlignment a) {
  int i = static_cast<int>(a);
  if (i < 0 || i > 8) i = 0;
  return {static_cast<float>(i % 3) * 0.5f, 1.f - static_cast<float>(i / 3) * 0.5f};
}

}  // namespace engine
