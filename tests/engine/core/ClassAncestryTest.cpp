// Component lookups go by the reflected classes' ids and ancestry, not by dynamic_cast: for that to
// find what dynamic_cast would, every class's Describe must name its reflected base.
#include <gtest/gtest.h>

#include "app/ClassSetup.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiDragHandler.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/VerticalLayout.h"

namespace {

using namespace engine;

// Every registered component class, made on an object, is IsA exactly the registered classes that
// dynamic_cast says it is, and GetComponent by any of those finds it.
TEST(ClassAncestryTest, TheAncestryOfEveryRegisteredComponentAgreesWithTheLanguage) {
  app::RegisterAllClasses();
  Scene scene(false);
  std::vector<const ClassInfo*> components;
  for (const ClassInfo* info : ClassRegistry::All())
    if (info->isComponent) components.push_back(info);
  ASSERT_GT(components.size(), 20u);
  int made = 0;
  for (const ClassInfo* info : components) {
    if (!info->addComponent) continue;  // abstract
    SceneObject& o = scene.CreateObject(info->name);
    Component* c = o.AddComponent(*info);
    ASSERT_NE(c, nullptr) << info->name;
    ++made;
    EXPECT_EQ(&c->Class(), info);
    for (const ClassInfo* other : components) {
      ASSERT_NE(other->holds, nullptr) << other->name;
      EXPECT_EQ(c->Class().IsA(other), other->holds(c)) << info->name << " and " << other->name;
      EXPECT_EQ(o.GetComponent(*other) == c, other->holds(c)) << info->name << " and " << other->name;
    }
  }
  EXPECT_GT(made, 20);
}

// A component base that declares no reflection of its own, and a class under it.
struct PlainBase : engine::Component {};
struct UnderPlainBase : PlainBase {};

// Ids are distinct; the typed lookups find bases (also those without reflection), skip strangers,
// and still reach interfaces that are not components.
TEST(ClassAncestryTest, TypedLookupsFindBasesAndInterfaces) {
  Scene scene(false);
  SceneObject& o = scene.CreateObject("Panel");
  auto& rect = o.AddComponent<UiRect>();
  auto& image = o.AddComponent<UiImage>();
  auto& layout = o.AddComponent<VerticalLayout>();
  auto& scroll = o.AddComponent<ScrollView>();
  EXPECT_NE(ClassInfoOf<UiImage>().id, ClassInfoOf<UiGraphic>().id);
  EXPECT_EQ(ClassInfoOf<UiImage>().depth, ClassInfoOf<UiGraphic>().depth + 1);
  EXPECT_EQ(o.GetComponent<UiGraphic>(), &image);
  EXPECT_EQ(o.GetComponent<const UiImage>(), &image);
  EXPECT_EQ(o.GetComponent<LayoutGroup>(), &layout);
  EXPECT_EQ(o.GetComponent<Component>(), &rect);
  EXPECT_EQ(o.GetComponent<Collider>(), nullptr);
  EXPECT_EQ(o.GetComponent<UiDragHandler>(), &scroll);
  EXPECT_EQ(o.GetComponents<UiGraphic>(), std::vector<UiGraphic*>{&image});
  for (int twice = 0; twice < 2; ++twice) {  // asked, then known
    SCOPED_TRACE(twice);
    EXPECT_EQ(o.GetComponent<PlainBase>(), nullptr);
    auto& under = scene.CreateObject("Under").AddComponent<UnderPlainBase>();
    EXPECT_EQ(under.Owner().GetComponent<PlainBase>(), &under);
    EXPECT_EQ(under.Owner().GetComponent<UiRect>(), nullptr);
  }
  auto& box = scene.CreateObject("Box", &o.transform).AddComponent<BoxCollider>();
  EXPECT_EQ(o.GetComponentInChildren<Collider>(), &box);
  EXPECT_EQ(box.Owner().GetComponentInParent<UiRect>(), &rect);
}

}  // namespace
