#pragma once
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/content/EnumNames.h"

namespace engine {

// The shape of a tween's progress. Every ease gives 0 at 0 and 1 at 1; the Back eases overshoot
// (by 1.70158) on the way.
enum class Ease : uint8_t {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  InOutBack,
};

// Content names an ease field by its value's name ("OutBack").
template <>
struct EnumNames<Ease> {
  static constexpr std::pair<Ease, const char*> values[] = {
      {Ease::Linear, "Linear"},         {Ease::InQuad, "InQuad"},       {Ease::OutQuad, "OutQuad"},
      {Ease::InOutQuad, "InOutQuad"},   {Ease::InCubic, "InCubic"},     {Ease::OutCubic, "OutCubic"},
      {Ease::InOutCubic, "InOutCubic"}, {Ease::InSine, "InSine"},       {Ease::OutSine, "OutSine"},
      {Ease::InOutSine, "InOutSine"},   {Ease::InBack, "InBack"},       {Ease::OutBack, "OutBack"},
      {Ease::InOutBack, "InOutBack"}};
};

// What a tween eases with unless told otherwise.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// An ease given by the game, for instance an animation curve: progress 0..1 in, eased value out.
using EaseCurve = std::function<float(float)>;

// The eased value of progress `t`. `t` is clamped to 0..1 (a value that is not a number counts as
// 0), and the ends are exact, so that a finished tween lands on its end value.
float EaseValue(Ease ease, float t);

}  // namespace engine
