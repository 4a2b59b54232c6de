#pragma once

namespace engine {

// Makes the UI components known to content by name: "Canvas", "UiRect", "UiImage", "UiLabel",
// "UiButton", "UiMask", "ScrollView", "VerticalLayout", "HorizontalLayout".
struct UiClasses {
  static void Register();
};

}  // namespace engine
