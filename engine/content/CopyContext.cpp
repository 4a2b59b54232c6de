/*
 * Looks up what stands for an object or component in the copy. Mapping only appends a pair and
 * marks its list unsorted; the first look-up after that sorts the list and later ones search it by
 * halves. Handles are remapped through the object look-up, a transform by way of its owner, so
 * transforms need no pairs.
 */
#include "engine/content/CopyContext.h"

#include <algorithm>
#include <functional>
#include <iterator>

#include "engine/core/SceneObject.h"

namespace engine {

template <class T>
T* CopyContext::Find(const Pairs<T>& pairs, const T* from) {
  auto& list = pairs.list;
  const std::less<const T*> before;
  if (!pairs.sorted) {
    std::sort(list.begin(), list.end(), [&](const auto& a, const auto& b) {
      return before(a.from, b.from) || (a.from == b.from && a.order < b.order);
    });
    pairs.sorted = true;
  }
  // Lands just past the last entry for `from`, so the entry before it is the latest mapping: of
  // orders 0 and 3, order 3 is returned.
  auto it = std::upper_bound(list.begin(), list.end(), from,
                             [&](const T* key, const auto& e) { return before(key, e.from); });
  if (it == list.begin() || std::prev(it)->from != from) return const_cast<T*>(from);
  return std::prev(it)->to;
}

template SceneObject* CopyContext::Find(const Pairs<SceneObject>&, const SceneObject*);
template Component* CopyContext::Find(const Pairs<Component>&, const Component*);

void CopyContext::Clear() {
  objects_.list.clear();
  objects_.sorted = true;
  components_.list.clear();
  components_.sorted = true;
}

Ref<SceneObject> CopyContext::Remap(const Ref<SceneObject>& from) const {
  SceneObject* p = from.Get();
  return p ? Ref<SceneObject>(Object(p)) : Ref<SceneObject>();
}

Ref<Transform> CopyContext::Remap(const Ref<Transform>& from) const {
  Transform* p = from.Get();
  return p ? Ref<Transform>(&Object(&p->Owner())->transform) : Ref<Transform>();
}

}  // namespace engine
