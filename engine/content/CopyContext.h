#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class SceneObject;
class Component;
class Transform;

// The correspondence between a copied tree and its copy: references into the copied tree are
// pointed at the copy, references outside it are kept. The pairs are kept in flat lists, sorted on
// the first look-up after a change: a copy maps everything first and looks up afterwards, and a
// template of a dozen objects then costs no allocation per entry.
class CopyContext {
 public:
  void MapObject(const SceneObject* from, SceneObject* to) { Add(objects_, from, to); }
  void MapComponent(const Component* from, Component* to) { Add(components_, from, to); }
  SceneObject* Object(const SceneObject* from) const { return Find(objects_, from); }
  Component* ComponentOf(const Component* from) const { return Find(components_, from); }
  // A handle as it reads in the copy (a handle to something gone stays empty).
  Ref<SceneObject> Remap(const Ref<SceneObject>& from) const;
  Ref<Transform> Remap(const Ref<Transform>& from) const;
  // Forgets every pair and keeps the room.
  void Clear();

 private:
  template <class T>
  struct Pairs {
    struct Entry {
      const T* from;
      T* to;
      size_t order;  // of mapping: of two mappings of one object the later wins
    };
    mutable std::vector<Entry> list;
    mutable bool sorted = true;
  };
  template <class T>
  static void Add(Pairs<T>& pairs, const T* from, T* to) {
    pairs.list.push_back({from, to, pairs.list.size()});
    pairs.sorted = false;
  }
  // The last mapping of `from` wins; anything unmapped stands for itself.
  template <class T>
  static T* Find(const Pairs<T>& pairs, const T* from);

  Pairs<SceneObject> objects_;
  Pairs<Component> components_;
};

}  // namespace engine
