#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/ui/UiBounds.h"
#include "engine/ui/UiSpace.h"

namespace engine {

struct ClassInfo;
class Component;
class Transform;
class UiGraphic;
class UiMask;
class UiRect;

// One canvas's elements as a press's hit test walks them (parents before children, siblings in
// order), with the rectangle, mask and graphics each one has, so that a test does not look every
// component over again. Each element's placement (its space and rectangle in layer units) is kept
// with what it was made from: its UiRect's version, its object's scale and its parent's placement;
// each branch keeps the bounds of every graphic in it, so that a test skips the branches the point
// is not in. Before each test the active elements are looked over once: one whose rectangle, scale
// or parent changed, or which was not active at the last test, is placed again, and the bounds of
// the branches it lies in are gathered again. Flags, masks and the active state are read as they
// stand. An active node whose own children or components changed since it was checked
// (SceneObject::StructureVersion; after a change of unknown place, its children) is checked once
// it is reached (nothing under an inactive one can be hit, so its branch waits until it is reached
// active): a branch whose components differ is made again, one whose children differ keeps the
// branches of the children that stayed and makes only the new ones; a branch that was left out as
// inactive and has become active is made again. Changes elsewhere cost the look-over nothing.
class UiHitTree {
 public:
  // The raycast targets under `p` (layer units) in the canvas rooted at `root`: the one on top
  // is returned; with `all`, every one is appended, in draw order.
  UiGraphic* Hits(Transform& root, const UiSpace& rootSpace, const UiBounds& rootRect, Vector2 p,
                  std::vector<UiGraphic*>* all);
  // Hits in two steps, for a probe that skips what can take no press: Prepare brings the tree up
  // to date; HasTargets tells whether any raycast target in it could be hit at all (its flags as
  // they stand); HitsPrepared answers as Hits would while nothing changes after Prepare.
  void Prepare(Transform& root, const UiSpace& rootSpace, const UiBounds& rootRect);
  bool HasTargets() const;
  // Whether a tree is kept: until the first Prepare none is, and a canvas that never holds a
  // target need never keep one, when AnyTargetUnder (the same answer as HasTargets, less the
  // areas, found by a walk that keeps nothing) says so.
  bool Kept() const { return !nodes_.empty(); }
  static bool AnyTargetUnder(const Transform& root);
  UiGraphic* HitsPrepared(Vector2 p, std::vector<UiGraphic*>* all) const;

 private:
  struct Node {
    Transform* transform;
    const UiRect* rect = nullptr;  // null: the parent's rectangle (always for the root)
    const UiMask* mask = nullptr;
    uint32_t parent = 0;
    uint32_t end = 0;  // one past the last node of this one's subtree
    uint32_t children = 0;
    uint32_t componentsBegin = 0, componentsEnd = 0;
    uint32_t graphicsBegin = 0, graphicsEnd = 0;
    uint64_t checked = 0;   // the hierarchy version it was last found current at
    bool expanded = false;  // false: inactive when made, its subtree left out
    // The placement as last made, and what from.
    bool placedAgain = false;  // by the latest look-over
    bool boundsStale = false;  // something in the branch was placed again since bounds were gathered
    bool hasBox = false, hasBounds = false;
    uint64_t seen = 0;  // the look-over that last found it active (0: none yet)
    uint64_t rectVersion = 0;
    Vector2 scale{};
    UiSpace space{};
    UiBounds area{};    // the rectangle in own units
    UiBounds box{};     // the graphics' area in layer units, when it has graphics and area
    UiBounds bounds{};  // every box in the branch, when it has any
  };
  struct Seen {
    const Component* component;
    const ClassInfo* info;
  };
  // Appends the subtree at `t` to `out`, whose first node will sit at index `base`.
  void Add(std::vector<Node>& out, Transform& t, uint32_t parent, uint32_t base, bool isRoot);
  // Makes the subtree at node `i` again, in place.
  void Rebuild(uint32_t i);
  // Node `i` as it stands, over its children now: the branches of those it had are kept as they
  // are (each is checked once the walk reaches it), only new ones are made.
  void Regraft(uint32_t i);
  // Puts fresh_ in place of the nodes from `i` to `oldEnd`, moving the indices after them.
  void Splice(uint32_t i, uint32_t oldEnd);
  // Brings the tree, and the placement of every active node, up to date; whether any node was
  // placed again.
  bool LookOver(const UiSpace& rootSpace, const UiBounds& rootRect);
  // The bounds of each stale branch again, from its own box and its active children's bounds.
  void GatherBounds();
  // Whether node `i`'s components, and its children, are the ones it was made with.
  bool SameComponents(uint32_t i) const;
  bool SameChildren(uint32_t i) const;

  std::vector<Node> nodes_;
  std::vector<Node> fresh_;
  std::vector<Seen> components_;
  std::vector<UiGraphic*> graphics_;
  uint64_t pass_ = 1;  // counts look-overs, from above any node's `seen`
  UiSpace rootSpace_;
  UiBounds rootRect_;
};

}  // namespace engine
