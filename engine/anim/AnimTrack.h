#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimKey.h"
#include "engine/content/ClassBuilder.h"
#include "engine/content/EnumNames.h"

namespace engine {

// What a track animates on its target: the local position, local rotation (Euler degrees) or
// local scale, the active flag (stepped: each key holds until the next), the colour of the
// target's renderer material or one named float of it.
enum class TrackProperty { Position, Rotation, Scale, Active, Color, Float };

template <>
struct EnumNames<TrackProperty> {
  static constexpr std::pair<TrackProperty, const char*> values[] = {
      {TrackProperty::Position, "position"}, {TrackProperty::Rotation, "rotation"},
      {TrackProperty::Scale, "scale"},       {TrackProperty::Active, "active"},
      {TrackProperty::Color, "color"},       {TrackProperty::Float, "float"}};
};

// One animated property of a clip, on the animator's object ("" or ".") or on a descendant by
// relative path ("Body/Head"). Values between keys are interpolated linearly; outside the keys
// the nearest key holds. Material tracks write the target's MeshRenderer's own copy of material
// slot `material`: "color" its main colour, "float" the float property `name`.
struct AnimTrack {
  std::string path;
  TrackProperty property = TrackProperty::Position;
  std::string name;
  int material = 0;
  std::vector<AnimKey> keys;

  static void Describe(ClassBuilder<AnimTrack>& b) {
    b.Name("AnimTrack")
        .Field("path", &AnimTrack::path)
        .Field("property", &AnimTrack::property)
        .Field("name", &AnimTrack::name)
        .Field("material", &AnimTrack::material)
        .Field("keys", &AnimTrack::keys);
  }

  // The value at `time` (keys must be sorted by time); false without keys.
  bool Sample(float time, AnimValue& out) const;
};

}  // namespace engine
