#pragma once

namespace engine {

// The content names of an enum's values. Without a specialisation an enum field loads from its
// integer value; with one it loads from a name (or from one of the listed integer values) and
// dumps as its name. Specialise it right after the enum, before any Describe reflects a field of
// it (a class's traits are fixed where they are first used):
//
//   enum class Hazard { Fire, Water };
//   template <>
//   struct engine::EnumNames<Hazard> {
//     static constexpr std::pair<Hazard, const char*> values[] = {{Hazard::Fire, "Fire"},
//                                                                 {Hazard::Water, "Water"}};
//   };
template <class E>
struct EnumNames {};

}  // namespace engine
