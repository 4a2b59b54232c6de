#pragma once
#include <vector>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/ui/UiAlignment.h"

namespace engine {

class Scene;
class UiRect;

// Places the active children that have a UiRect one after another, in sibling order, inside the
// group's rectangle less its padding, `spacing` apart; `childAlignment` says where the row sits
// when it does not fill the space. A placed child is anchored at the group's upper-left corner and
// keeps its size and pivot, except along an axis whose size the group controls: across the group
// a controlled child takes the inner width (height); along it the controlled children share the
// inner length equally. `fitToContent` resizes the group along its axis to its children and
// padding (a scroll view's content). Children's scales play no part in the layout.
//
// Layouts update once per frame before input and drawing (deepest groups first, then outer ones,
// then once more outer to inner so that sizes set from outside reach the inner groups);
// ForceLayoutUpdate does it at once for this group and those inside it. A group whose rectangle,
// settings and children are as its last arrangement left them is not arranged again.
class LayoutGroup : public Component {
 public:
  float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
  float spacing = 0;
  UiAlignment childAlignment = UiAlignment::TopLeft;
  bool controlChildWidth = false;
  bool controlChildHeight = false;
  bool fitToContent = false;

  void ForceLayoutUpdate();
  // Every active layout group of the scene.
  static void UpdateAll(Scene& scene);

  void OnActivated() override;
  void OnDeactivated() override;
  ~LayoutGroup() override;

  static void Describe(ClassBuilder<LayoutGroup>& b);

 protected:
  // Lays out the children along the group's axis (0: horizontal, 1: vertical); false when the
  // group was as its last arrangement left it, and nothing changed.
  bool Arrange(int axis);
  virtual bool Arrange() = 0;

 private:
  static void Run(std::vector<LayoutGroup*>& groups);
  void ArrangeChildren(UiRect& self, int axis);
  // The values an arrangement depends on and sets, into `out`.
  void Sign(const UiRect& self, std::vector<float>& out) const;
  std::vector<UiRect*> children_;
  std::vector<float> lengths_;
  // What the last arrangement left, so that an unchanged group is not arranged again.
  std::vector<UiRect*> arrangedChildren_;
  std::vector<float> arranged_;
  std::vector<float> signature_;
};

}  // namespace engine
