#pragma once
#include "engine/ui/LayoutGroup.h"

namespace engine {

// A LayoutGroup that places its children in a column, top to bottom.
class VerticalLayout : public LayoutGroup {
 public:
  static void Describe(ClassBuilder<VerticalLayout>& b) { b.Name("VerticalLayout").Inherit<LayoutGroup>(); }

 protected:
  bool Arrange() override { return LayoutGroup::Arrange(1); }
};

}  // namespace engine
