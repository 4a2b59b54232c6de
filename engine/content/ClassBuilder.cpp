#include "engine/content/ClassBuilder.h"

#include <map>

namespace engine {

namespace {
std::map<const ClassInfo*, std::function<AssetInstance()>>& AssetClasses() {
  static std::map<const ClassInfo*, std::function<AssetInstance()>> classes;
  return classes;
}
}  // namespace

void RegisterAssetClass(const ClassInfo* info, std::function<AssetInstance()> create) {
  AssetClasses()[info] = std::move(create);
}

AssetInstance CreateAssetInstance(const ClassInfo* info) {
  auto it = AssetClasses().find(info);
  return it == AssetClasses().end() ? AssetInstance{} : it->second();
}

}  // namespace engine
