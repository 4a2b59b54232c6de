#include <gtest/gtest.h>

#include <vector>

#include "engine/render/MeshRenderer.h"
#include "support/EngineFixture.h"

namespace {

class MeshRendererListTest : public testing_support::EngineFixture {};

// The renderer's list keeps the order in which renderers became active, however many come and go
// (a field's tiles), and never holds one that stopped or went away.
TEST_F(MeshRendererListTest, ActiveRenderersStayInTheOrderTheyBecameActive) {
  std::vector<engine::MeshRenderer*> r;
  for (const char* name : {"A", "B", "C", "D", "E"})
    r.push_back(&scene.CreateObject(name).AddComponent<engine::MeshRenderer>());
  auto names = [&] {
    std::vector<engine::MeshRenderer*> active;
    engine::MeshRenderer::CollectActive(&scene, active);
    std::string out;
    for (auto* m : active) out += m->Owner().name;
    return out;
  };
  EXPECT_EQ(names(), "ABCDE");
  r[1]->Owner().SetActive(false);
  r[2]->SetEnabled(false);
  EXPECT_EQ(names(), "ADE");
  r[3]->Owner().SetActive(false);  // past half the list blanked: closed up, order kept
  EXPECT_EQ(names(), "AE");
  r[1]->Owner().SetActive(true);
  r[2]->SetEnabled(true);
  r[3]->Owner().SetActive(true);
  EXPECT_EQ(names(), "AEBCD");
  scene.Destroy(r[4]->Owner());
  scene.FlushDestroyed();
  EXPECT_EQ(names(), "ABCD");
}

}  // namespace
