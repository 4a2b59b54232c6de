#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "engine/core/Dispatch.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiRect.h"

namespace engine {

namespace {
std::vector<LayoutGroup*>& Registry() {
  static std::vector<LayoutGroup*> r;
  return r;
}

int Depth(const Component* c) {
  int d = 0;
  for (const Transform* t = c->GetTransform().Parent(); t; t = t->Parent()) ++d;
  return d;
}
}  // namespace

void LayoutGroup::OnActivated() {
  auto& r = Registry();
  if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void LayoutGroup::OnDeactivated() {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

// A scene that goes away frees its components without deactivating them.
LayoutGroup::~LayoutGroup() { OnDeactivated(); }

void LayoutGroup::Run(std::vector<LayoutGroup*>& groups) {
  // Deepest first, ties in the order given. Plain sort with a total order: stable_sort would take
  // a buffer from the heap every frame.
  static std::vector<std::pair<int, size_t>> keys;
  static std::vector<LayoutGroup*> sorted;
  keys.clear();
  for (size_t i = 0; i < groups.size(); ++i) keys.emplace_back(-Depth(groups[i]), i);
  std::sort(keys.begin(), keys.end());
  sorted.clear();
  for (auto& k : keys) sorted.push_back(groups[k.second]);
  groups.swap(sorted);
  // Inner sizes first, so that outer groups see them; then outer to inner, so that sizes the
  // outer groups set reach the inner ones; then inner to outer once more for the outer groups that
  // fit to content grown by that. When the first pass arranges nothing, nothing has changed and
  // the other two would arrange nothing either (a frame at rest).
  bool arranged = false;
  for (LayoutGroup* g : groups) arranged = g->Arrange() || arranged;
  if (!arranged) return;
  for (auto it = groups.rbegin(); it != groups.rend(); ++it) (*it)->Arrange();
  for (LayoutGroup* g : groups) g->Arrange();
}

void LayoutGroup::UpdateAll(Scene& scene) {
  static std::vector<LayoutGroup*> groups;
  groups.clear();
  for (LayoutGroup* g : Registry())
    if (g->GetScene() == &scene && g->IsActiveAndEnabled()) groups.push_back(g);
  Run(groups);
}

void LayoutGroup::ForceLayoutUpdate() {
  std::vector<LayoutGroup*> groups;
  for (LayoutGroup* g : Owner().GetComponentsInChildren<LayoutGroup>())
    if (g->IsActiveAndEnabled()) groups.push_back(g);
  Run(groups);
}

void LayoutGroup::Sign(const UiRect& self, std::vector<float>& out) const {
  // Written in place: the list keeps its room from one frame to the next.
  out.resize(15 + 10 * children_.size());
  float* at = out.data();
  auto put = [&at](std::initializer_list<float> values) {
    for (float v : values) *at++ = v;
  };
  const UiBounds rect = self.Rect();
  put({rect.xMin, rect.yMin, rect.xMax, rect.yMax, self.sizeDelta.x, self.sizeDelta.y, paddingLeft, paddingRight,
       paddingTop, paddingBottom, spacing, static_cast<float>(childAlignment), static_cast<float>(controlChildWidth),
       static_cast<float>(controlChildHeight), static_cast<float>(fitToContent)});
  for (const UiRect* c : children_)
    put({c->anchorMin.x, c->anchorMin.y, c->anchorMax.x, c->anchorMax.y, c->pivot.x, c->pivot.y, c->sizeDelta.x,
         c->sizeDelta.y, c->anchoredPosition.x, c->anchoredPosition.y});
}

bool LayoutGroup::Arrange(int axis) {
  UiRect* self = Owner().GetComponent<UiRect>();
  if (!self) return false;
  children_.clear();
  for (Transform* t : GetTransform().Children()) {
    SceneObject& o = t->Owner();
    if (!o.ActiveInHierarchy() || o.IsDestroyed()) continue;
    if (UiRect* r = o.GetComponent<UiRect>()) children_.push_back(r);
  }
  // Everything an arrangement reads and writes: as this one left it, arranging again changes
  // nothing (compared bit for bit, so that a NaN never passes for itself).
  Sign(*self, signature_);
  if (children_ == arrangedChildren_ && signature_.size() == arranged_.size() &&
      std::memcmp(signature_.data(), arranged_.data(), signature_.size() * sizeof(float)) == 0)
    return false;
  ArrangeChildren(*self, axis);
  arrangedChildren_ = children_;
  Sign(*self, arranged_);
  return true;
}

void LayoutGroup::ArrangeChildren(UiRect& selfRect, int axis) {
  UiRect* self = &selfRect;
  const int across = 1 - axis;
  const size_t n = children_.size();
  const float padStart = axis == 0 ? paddingLeft : paddingTop;  // along the axis
  const float padEnd = axis == 0 ? paddingRight : paddingBottom;
  const float padAcrossStart = axis == 0 ? paddingTop : paddingLeft;
  const float padAcrossEnd = axis == 0 ? paddingBottom : paddingRight;
  const bool controlAlong = axis == 0 ? controlChildWidth : controlChildHeight;
  const bool controlAcross = axis == 0 ? controlChildHeight : controlChildWidth;
  auto len = [](const UiBounds& b, int ax) { return ax == 0 ? b.Width() : b.Height(); };

  UiBounds rect = self->Rect();
  float inner = len(rect, axis) - padStart - padEnd;
  float gaps = n > 1 ? spacing * static_cast<float>(n - 1) : 0.f;
  lengths_.resize(n);
  float total = gaps;
  for (size_t i = 0; i < n; ++i) {
    float l = controlAlong ? std::max(0.f, (inner - gaps) / static_cast<float>(n)) : len(children_[i]->Rect(), axis);
    lengths_[i] = l;
    total += l;
  }
  if (fitToContent) {
    self->SetSizeWithCurrentAnchors(axis == 0 ? UiAxis::Horizontal : UiAxis::Vertical, total + padStart + padEnd);
    rect = self->Rect();
    inner = len(rect, axis) - padStart - padEnd;
  }
  const float innerAcross = len(rect, across) - padAcrossStart - padAcrossEnd;
  const Vector2 align = AlignmentFraction(childAlignment);
  // Fractions measured from the start of each axis: the left edge, and the top edge.
  const float alongFrac = axis == 0 ? align.x : 1.f - align.y;
  const float acrossFrac = axis == 0 ? 1.f - align.y : align.x;

  float pos = padStart + (inner - total) * alongFrac;
  for (size_t i = 0; i < n; ++i) {
    UiRect& c = *children_[i];
    float along = lengths_[i];
    float acrossLen = controlAcross ? std::max(0.f, innerAcross) : len(c.Rect(), across);
    float acrossPos = padAcrossStart + (innerAcross - acrossLen) * acrossFrac;
    float w = axis == 0 ? along : acrossLen;
    float h = axis == 0 ? acrossLen : along;
    float left = axis == 0 ? pos : acrossPos;    // from the group's left edge
    float down = axis == 0 ? acrossPos : pos;    // from the group's top edge, downwards
    c.SetAnchors(Vector2{0.f, 1.f});
    c.SetSizeDelta({w, h});
    c.SetAnchoredPosition({left + c.pivot.x * w, -(down + (1.f - c.pivot.y) * h)});
    pos += along + spacing;
  }
}

void LayoutGroup::Describe(ClassBuilder<LayoutGroup>& b) {
  b.Name("LayoutGroup")
      .Field("paddingLeft", &LayoutGroup::paddingLeft)
      .Field("paddingRight", &LayoutGroup::paddingRight)
      .Field("paddingTop", &LayoutGroup::paddingTop)
      .Field("paddingBottom", &LayoutGroup::paddingBottom)
      .Field("spacing", &LayoutGroup::spacing)
      .Field("childAlignment", &LayoutGroup::childAlignment)
      .Field("controlChildWidth", &LayoutGroup::controlChildWidth)
      .Field("controlChildHeight", &LayoutGroup::controlChildHeight)
      .Field("fitToContent", &LayoutGroup::fitToContent);
}

}  // namespace engine
