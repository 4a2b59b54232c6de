/*
 * Keeps the table that leads from a class's ClassInfo to the function creating it as an asset, and
 * words the error for content values outside the range set with Within.
 */
#include "engine/content/ClassBuilder.h"

#include <map>
#include <string>

#include "engine/content/LoadContext.h"

namespace engine {

namespace {
std::map<const ClassInfo*, std::function<AssetInstance()>>& AssetClasses() {
  // Built on first call, so classes may register during static initialization in any order.
  static std::map<const ClassInfo*, std::function<AssetInstance()>> classes;
  return classes;
}
}  // namespace

namespace detail {
void FailOutOfRange(LoadContext& ctx, bool length, long long value, long long min, long long max) {
  const std::string range = "from " + std::to_string(min) + " to " + std::to_string(max);
  if (length)
    ctx.Fail("holds " + std::to_string(value) + " entries; it needs " + range);
  else
    ctx.Fail(std::to_string(value) + " is out of range; it must be " + range);
}
}  // namespace detail

void RegisterAssetClass(const ClassInfo* info, std::function<AssetInstance()> create) {
  // Registering the same class again replaces its function.
  AssetClasses()[info] = std::move(create);
}

AssetInstance CreateAssetInstance(const ClassInfo* info) {
  auto it = AssetClasses().find(info);
  return it == AssetClasses().end() ? AssetInstance{} : it->second();
}

}  // namespace engine
