#pragma once
#include "engine/ui/LayoutGroup.h"

namespace engine {

// A LayoutGroup that places its children in a row, left to right.
class HorizontalLayout : public LayoutGroup {
 public:
  static void Describe(ClassBuilder<HorizontalLayout>& b) { b.Name("HorizontalLayout").Inherit<LayoutGroup>(); }

 protected:
  bool Arrange() override { return LayoutGroup::Arrange(0); }
};

}  // namespace engine
