#include "engine/ui/UiHitTree.h"

#include <algorithm>

#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiMask.h"
#include "engine/ui/UiRect.h"

namespace engine {

void UiHitTree::Add(std::vector<Node>& out, Transform& t, uint32_t parent, uint32_t base, bool isRoot) {
  const size_t at = out.size();
  out.push_back(Node{&t});
  Node n{&t};
  n.parent = parent;
  n.checked = Scene::HierarchyVersion();
  SceneObject& o = t.Owner();
  n.children = static_cast<uint32_t>(t.Children().size());
  n.expanded = o.ActiveInHierarchy() && !o.IsDestroyed();
  if (n.expanded) {
    n.componentsBegin = static_cast<uint32_t>(components_.size());
    n.graphicsBegin = static_cast<uint32_t>(graphics_.size());
    // The first rectangle (never the root's: it is the canvas's), the first mask, every graphic.
    for (auto& c : o.Components()) {
      components_.push_back({c.get(), &c->Class()});
      if (!n.rect && !isRoot)
        if (const UiRect* r = ComponentAs<UiRect>(c.get())) {
          n.rect = r;
          continue;
        }
      if (!n.mask) n.mask = ComponentAs<UiMask>(c.get());
      if (UiGraphic* g = ComponentAs<UiGraphic>(c.get())) graphics_.push_back(g);
    }
    n.componentsEnd = static_cast<uint32_t>(components_.size());
    n.graphicsEnd = static_cast<uint32_t>(graphics_.size());
    const auto self = static_cast<uint32_t>(base + at);
    for (Transform* c : t.Children()) Add(out, *c, self, base, false);
  }
  n.end = static_cast<uint32_t>(base + out.size());
  out[at] = n;
}

void UiHitTree::Rebuild(uint32_t i) {
  const Node old = nodes_[i];
  fresh_.clear();
  Add(fresh_, *old.transform, old.parent, i, i == 0);
  Splice(i, old.end);
}

void UiHitTree::Regraft(uint32_t i) {
  const Node old = nodes_[i];
  fresh_.clear();
  fresh_.push_back(old);
  const auto& children = old.transform->Children();
  // Children mostly keep their order (one added or removed at the end of a row): look for each
  // from where the last one was found.
  uint32_t from = i + 1;
  auto findAmong = [&](uint32_t first, uint32_t last, const Transform* c) {
    for (uint32_t k = first; k < last; k = nodes_[k].end)
      if (nodes_[k].transform == c) return k;
    return old.end;
  };
  for (Transform* c : children) {
    uint32_t found = findAmong(from, old.end, c);
    if (found == old.end) found = findAmong(i + 1, from, c);
    if (found == old.end) {
      Add(fresh_, *c, i, i, false);
      continue;
    }
    // The kept branch moves as a whole: its ends and inner parents by the same amount.
    const uint32_t end = nodes_[found].end;
    const auto shift = static_cast<uint32_t>(i + fresh_.size() - found);  // modulo 2^32
    const size_t at = fresh_.size();
    fresh_.insert(fresh_.end(), nodes_.begin() + found, nodes_.begin() + end);
    for (size_t k = at; k < fresh_.size(); ++k) {
      fresh_[k].end += shift;
      if (k != at) fresh_[k].parent += shift;
    }
    from = end;
  }
  fresh_[0].children = static_cast<uint32_t>(children.size());
  fresh_[0].end = static_cast<uint32_t>(i + fresh_.size());
  Splice(i, old.end);
}

void UiHitTree::Splice(uint32_t i, uint32_t oldEnd) {
  // Indices past the old subtree move by the difference in size: the ends of its ancestors and of
  // every later node, and the parents that lie past it.
  const auto grown = static_cast<uint32_t>(fresh_.size() - (oldEnd - i));  // modulo 2^32
  if (grown != 0) {
    for (uint32_t k = 0; k < i; ++k)
      if (nodes_[k].end > i) nodes_[k].end += grown;
    for (size_t k = oldEnd; k < nodes_.size(); ++k) {
      nodes_[k].end += grown;
      if (nodes_[k].parent >= oldEnd) nodes_[k].parent += grown;
    }
  }
  const size_t oldSize = oldEnd - i;
  const size_t common = std::min(oldSize, fresh_.size());
  std::copy(fresh_.begin(), fresh_.begin() + static_cast<long>(common), nodes_.begin() + i);
  if (fresh_.size() > oldSize)
    nodes_.insert(nodes_.begin() + i + static_cast<long>(common), fresh_.begin() + static_cast<long>(common), fresh_.end());
  else
    nodes_.erase(nodes_.begin() + i + static_cast<long>(common), nodes_.begin() + oldEnd);
}

bool UiHitTree::SameComponents(uint32_t i) const {
  const Node& n = nodes_[i];
  const auto& components = n.transform->Owner().Components();
  const size_t count = components.size();
  if (count != n.componentsEnd - n.componentsBegin) return false;
  const Seen* seen = components_.data() + n.componentsBegin;
  for (size_t k = 0; k < count; ++k) {
    const Component* c = components[k].get();
    if (c != seen[k].component || &c->Class() != seen[k].info) return false;
  }
  return true;
}

bool UiHitTree::SameChildren(uint32_t i) const {
  const Node& n = nodes_[i];
  const auto& children = n.transform->Children();
  if (children.size() != n.children) return false;
  const Node* nodes = nodes_.data();
  uint32_t child = i + 1;
  for (const Transform* c : children) {
    if (child >= n.end || nodes[child].transform != c) return false;
    child = nodes[child].end;
  }
  return true;
}

bool UiHitTree::LookOver(const UiSpace& rootSpace, const UiBounds& rootRect) {
  const uint64_t version = Scene::HierarchyVersion();
  const uint64_t unmarked = Scene::UnmarkedChangeVersion();
  const uint64_t last = pass_++;
  const uint64_t pass = pass_;
  bool placedAny = false;
  const bool rootMoved = !Mathf::SameBits(rootSpace, rootSpace_) || !Mathf::SameBits(rootRect, rootRect_);
  rootSpace_ = rootSpace;
  rootRect_ = rootRect;
  uint32_t i = 0;
  while (i < nodes_.size()) {
    {
      const Node& reached = nodes_[i];
      const SceneObject& o = reached.transform->Owner();
      // Nothing under an inactive element is hit: its branch is left as it is, to be checked once
      // it is reached active (a branch left out when made ends right after its own node).
      if (!o.ActiveInHierarchy() || o.IsDestroyed()) {
        i = reached.end;
        continue;
      }
      if (!reached.expanded) {
        Rebuild(i);
        continue;
      }
    }
    // A node is reached only through its parent, found current first, so that its transform is
    // a live one; a branch made again is current as it stands, and nothing before it moves.
    // Only a node whose own children or components changed since it was checked (or after a
    // change of unknown place, which can only reorder children) is checked again: changes
    // elsewhere, in another branch or in the world, cost nothing here.
    if (const uint64_t checked = nodes_[i].checked; checked < version) {
      const bool own = nodes_[i].transform->Owner().StructureVersion() > checked;
      if (own || unmarked > checked) {
        if (own && !SameComponents(i))
          Rebuild(i);
        else if (!SameChildren(i))
          Regraft(i);
      }
      nodes_[i].checked = version;
    }
    Node& n = nodes_[i];
    // Placed again when it was not placed at the last look-over (new, or inactive then), or what
    // it is placed from changed.
    bool again = n.seen != last;
    if (i == 0) {
      again = again || rootMoved;
      if (again) {
        n.space = rootSpace;
        n.area = rootRect;
      }
    } else {
      const Node& up = nodes_[n.parent];
      again = again || up.placedAgain;
      if (const UiRect* r = n.rect) {
        const Vector2 scale = r->Scale2();
        if (again || r->Version() != n.rectVersion || !Mathf::SameBits(scale, n.scale)) {
          again = true;
          n.rectVersion = r->Version();
          n.scale = scale;
          n.area = r->RectIn(up.area);
          n.space = up.space.Child(r->PivotIn(up.area), scale);
        }
      } else if (again) {
        n.space = up.space;
        n.area = up.area;
      }
    }
    if (again && n.graphicsBegin != n.graphicsEnd) {
      // A shrunk-away element (zero area) takes no presses, though its edges still meet.
      n.box = n.space.Apply(n.area);
      n.hasBox = !n.box.IsEmpty();
    }
    n.placedAgain = again;
    n.seen = pass;
    if (again) {
      placedAny = true;
      // The branches it lies in: their ancestors are marked already where they are.
      for (uint32_t k = i; !nodes_[k].boundsStale; k = nodes_[k].parent) {
        nodes_[k].boundsStale = true;
        if (k == 0) break;
      }
    }
    ++i;
  }
  return placedAny;
}

void UiHitTree::GatherBounds() {
  for (size_t i = nodes_.size(); i-- > 0;) {
    Node& n = nodes_[i];
    if (!n.boundsStale) continue;
    n.boundsStale = false;
    n.hasBounds = false;
    if (n.graphicsBegin != n.graphicsEnd && n.hasBox) {
      n.bounds = n.box;
      n.hasBounds = true;
    }
    for (uint32_t k = static_cast<uint32_t>(i) + 1; k < n.end; k = nodes_[k].end) {
      const Node& c = nodes_[k];
      if (c.seen != pass_ || !c.hasBounds) continue;  // inactive: nothing in it is hit
      if (!n.hasBounds) {
        n.bounds = c.bounds;
        n.hasBounds = true;
        continue;
      }
      n.bounds = {std::min(n.bounds.xMin, c.bounds.xMin), std::min(n.bounds.yMin, c.bounds.yMin),
                  std::max(n.bounds.xMax, c.bounds.xMax), std::max(n.bounds.yMax, c.bounds.yMax)};
    }
  }
}

void UiHitTree::Prepare(Transform& root, const UiSpace& rootSpace, const UiBounds& rootRect) {
  // Branches made again leave their old entries behind: start afresh once they outweigh the tree.
  if (nodes_.empty() || nodes_[0].transform != &root || components_.size() > 4 * nodes_.size() + 256) {
    nodes_.clear();
    components_.clear();
    graphics_.clear();
    Add(nodes_, root, 0, 0, true);
  }
  if (LookOver(rootSpace, rootRect)) GatherBounds();
}

bool UiHitTree::HasTargets() const {
  // What HitsPrepared could reach at some point: it skips no more than the walk below does.
  uint32_t i = 0;
  while (i < nodes_.size()) {
    const Node& n = nodes_[i];
    if (n.seen != pass_ || !n.hasBounds) {
      i = n.end;
      continue;
    }
    if (n.hasBox)
      for (uint32_t k = n.graphicsBegin; k < n.graphicsEnd; ++k)
        if (graphics_[k]->raycastTarget && graphics_[k]->IsActiveAndEnabled()) return true;
    ++i;
  }
  return false;
}

bool UiHitTree::AnyTargetUnder(const Transform& t) {
  const SceneObject& o = t.Owner();
  if (!o.ActiveInHierarchy() || o.IsDestroyed()) return false;
  for (auto& c : o.Components())
    if (const UiGraphic* g = ComponentAs<UiGraphic>(c.get()); g && g->raycastTarget && g->IsActiveAndEnabled())
      return true;
  for (const Transform* c : t.Children())
    if (AnyTargetUnder(*c)) return true;
  return false;
}

UiGraphic* UiHitTree::Hits(Transform& root, const UiSpace& rootSpace, const UiBounds& rootRect, Vector2 p,
                           std::vector<UiGraphic*>* all) {
  Prepare(root, rootSpace, rootRect);
  return HitsPrepared(p, all);
}

UiGraphic* UiHitTree::HitsPrepared(Vector2 p, std::vector<UiGraphic*>* all) const {
  UiGraphic* top = nullptr;
  uint32_t i = 0;
  while (i < nodes_.size()) {
    const Node& n = nodes_[i];
    // A branch holds no target under the point unless its bounds take the point in; an inactive
    // one (not seen by this look-over) none at all.
    if (n.seen != pass_ || !n.hasBounds || !n.bounds.Contains(p)) {
      i = n.end;
      continue;
    }
    if (n.hasBox && n.box.Contains(p))
      for (uint32_t k = n.graphicsBegin; k < n.graphicsEnd; ++k) {
        UiGraphic* g = graphics_[k];
        if (!g->raycastTarget || !g->IsActiveAndEnabled()) continue;
        top = g;
        if (all) all->push_back(g);
      }
    // Under a mask the point lies outside of, nothing can be hit (the masks above it take the
    // point in, or the walk would not have come here).
    const bool masked = n.mask && n.mask->IsActiveAndEnabled() && !n.space.Apply(n.area).Contains(p);
    i = masked ? n.end : i + 1;
  }
  return top;
}

}  // namespace engine
