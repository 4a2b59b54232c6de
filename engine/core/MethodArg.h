#pragma once
#include <string>
#include <variant>

namespace engine {

// The optional argument of a call wired in content (bound events, clip events): none, bool, int,
// float or string.
using MethodArg = std::variant<std::monostate, bool, int, float, std::string>;

enum class MethodArgKind { None, Bool, Int, Float, String };

inline MethodArgKind KindOf(const MethodArg& a) { return static_cast<MethodArgKind>(a.index()); }
const char* MethodArgKindName(MethodArgKind k);

}  // namespace engine
