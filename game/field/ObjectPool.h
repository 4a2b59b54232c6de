#pragma once
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/content/Spawn.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace game {

// A fixed-capacity pool of copies of a template's component T. Entries [0, activeCount) are handed
// out and active, the rest idle and inactive. A returned object swaps into the first idle place
// and Get takes the first idle place, so the last returned is the first handed out again.
template <class T>
class ObjectPool {
 public:
  // Makes `size` copies under `parent`, each deactivated at once. A copy without a T is not kept.
  ObjectPool(const engine::Template& prefab, int size, engine::Transform* parent) : prefab_(&prefab) {
    const size_t n = size > 0 ? static_cast<size_t>(size) : 0;
    pool_.reserve(n);
    index_.reserve(n);
    for (size_t i = 0; i < n; ++i) {
      engine::SceneObject& copy = engine::Spawn(prefab, parent);
      copy.SetActive(false);
      T* item = copy.GetComponent<T>();
      if (!item) {
        engine::Log::Error("ObjectPool: template '{0}' has no {1}", prefab.id, engine::ClassInfoOf<T>().name);
        copy.GetScene()->Destroy(copy);
        continue;
      }
      index_[item] = pool_.size();
      pool_.push_back(item);
    }
  }
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  T* Get() {
    if (activeCount_ >= pool_.size()) {
      engine::Log::Warning(
          "Попытка получить объект из полностью активного пула. Это не должно происходить при правильном размере "
          "пула.");
      return nullptr;
    }
    T* item = pool_[activeCount_];
    ++activeCount_;
    item->Owner().SetActive(true);
    return item;
  }

  // The index is kept per object, so finding it costs no search; the order is that of a search.
  void Return(T* item) {
    auto it = item ? index_.find(item) : index_.end();
    if (it == index_.end() || it->second >= activeCount_) {
      engine::Log::Warning("Попытка вернуть объект, которого нет в активном пуле.");
      return;
    }
    const size_t at = it->second;
    const size_t last = activeCount_ - 1;
    if (at != last) {
      T* other = pool_[last];
      pool_[last] = item;
      pool_[at] = other;
      index_[other] = at;
      it->second = last;
    }
    item->Owner().SetActive(false);
    --activeCount_;
  }

  int ActiveCount() const { return static_cast<int>(activeCount_); }
  int Count() const { return static_cast<int>(pool_.size()); }
  const std::vector<T*>& Items() const { return pool_; }

 private:
  const engine::Template* prefab_;
  std::vector<T*> pool_;
  std::unordered_map<const T*, size_t> index_;
  size_t activeCount_ = 0;
};

}  // namespace game
