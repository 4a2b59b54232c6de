#pragma once
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "support/EngineFixture.h"

namespace ui_test {

using engine::SceneObject;
using engine::Vector2;

// A live scene with a UiSystem, a 1080 x 1920 screen and one screen canvas of that reference
// resolution.
class UiFixture : public testing_support::EngineFixture {
 protected:
  UiFixture() {
    engine::Input::Reset();
    engine::Screen::SetSize(1080, 1920);
    canvasObject = &scene.CreateObject("Canvas");
    canvas = &canvasObject->AddComponent<engine::Canvas>();
  }
  ~UiFixture() override {
    engine::Input::Reset();
    engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
  }

  SceneObject& Element(const char* name, Vector2 size, Vector2 pos = {}, SceneObject* parent = nullptr) {
    SceneObject& o = scene.CreateObject(name, parent ? &parent->transform : &canvasObject->transform);
    auto& r = o.AddComponent<engine::UiRect>();
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(pos);
    return o;
  }
  engine::UiImage& Image(const char* name, Vector2 size, Vector2 pos = {}, SceneObject* parent = nullptr) {
    return Element(name, size, pos, parent).AddComponent<engine::UiImage>();
  }
  // An image with a button and a click counter.
  engine::UiButton& Button(const char* name, Vector2 size, Vector2 pos, int& clicks, SceneObject* parent = nullptr) {
    SceneObject& o = Image(name, size, pos, parent).Owner();
    auto& b = o.AddComponent<engine::UiButton>();
    b.onClick.AddListener([&clicks] { ++clicks; });
    return b;
  }
  // A tap at a screen point, handled by the next frame's input phase.
  void Tap(Vector2 p) {
    engine::UiSystem::InjectTap(p.x, p.y);
    Frames(1);
  }
  engine::UiRect& RectOf(SceneObject& o) { return *o.GetComponent<engine::UiRect>(); }

  SceneObject* canvasObject;
  engine::Canvas* canvas;
  engine::UiSystem ui{scene};
};

}  // namespace ui_test
