/*
 * Gives the level-flow tests a complete hub scene without content files, and the helpers to drive
 * and inspect it. SetUp opens the data directory and resets the engine's shared state; a test then
 * calls Build once, optionally after SavePositions to start from stored progress, and advances the
 * scene with Frames or Seconds. LaunchAndPlay goes through the chapter card to a running level.
 * Results are read from the hub's fields, the recorded analytics events and the preference file.
 * The scene owns the objects, while the fixture owns the templates, materials and catalogue they
 * point to.
 */
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/GameScenarioVerbs.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/Analytics.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/SaveData.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLabel.h"
#include "game/economy/BonusAvailabilityManager.h"
#include "game/economy/BonusButtonManager.h"
#include "game/economy/CardComponent.h"
#include "game/economy/Coins.h"
#include "game/field/LockRegistry.h"
#include "game/field/TileFieldGenerator.h"
#include "game/progress/ChapterPopup.h"
#include "game/progress/DifficultyManager.h"
#include "game/progress/GameController.h"
#include "game/progress/LevelConfig.h"
#include "game/progress/TutorialManager.h"
#include "game/rescue/HumanManager.h"
#include "game/rescue/PatienceManager.h"
#include "game/rescue/TimerLinkManager.h"
#include "support/TestDataDirectory.h"

// The level flow's scene built in code: a hub wired to every manager, a header, the chapter card
// and floors, over a catalogue of empty level templates named "Level_<chapter>_<level>" (1-based).
// Each test has its own data directory, so a fresh one is a first launch.
class ProgressFixture : public ::testing::Test {
 protected:
  // One simulated frame. Seconds converts with the same rate of 120 frames a second, so the two
  // have to change together.
  static constexpr float kStep = 1.f / 120.f;

  // Analytics, time, input, random numbers and the current scene are reached through static calls,
  // so what an earlier test left there would leak into this one. The fixed seed makes random
  // choices repeat from run to run.
  void SetUp() override {
    data_.Open("flow");
    engine::Analytics::ClearRecorded();
    engine::Time::Reset();
    engine::Input::Reset();
    engine::Random::SetSeed(1);
    engine::Scene::MakeCurrent(&scene);
  }
  // The scene is a member and outlives this call, so it stops being the current one here, before
  // it is destroyed.
  void TearDown() override {
    engine::Scene::MakeCurrent(nullptr);
    data_.Close();
  }

  // Level counts per chapter; the scene's components are created at once, inside one build.
  void Build(const std::vector<int>& levelsPerChapter, int totalLevels = 50) {
    for (size_t c = 0; c < levelsPerChapter.size(); ++c) {
      game::LevelConfig::ChapterData chapter;
      chapter.chapterName = "Chapter " + std::to_string(c + 1);
      chapter.chapterDescription = "About chapter " + std::to_string(c + 1);
      // Red of the first colour and green of the second grow by 0.1 per chapter, so a test can
      // tell whose colours are applied: index 2 gives (0.2, 0.5, 0.25) and (0.5, 0.2, 0.75).
      chapter.backgroundColor1 = engine::Color(0.1f * static_cast<float>(c), 0.5f, 0.25f, 1);
      chapter.backgroundColor2 = engine::Color(0.5f, 0.1f * static_cast<float>(c), 0.75f, 1);
      for (int l = 0; l < levelsPerChapter[c]; ++l) {
        auto& proto = prototypes.CreateObject("Level_" + std::to_string(c + 1) + "_" + std::to_string(l + 1));
        // The catalogue stores a plain pointer to the template, so the templates vector keeps it
        // alive.
        templates.push_back(std::make_unique<engine::Template>(proto));
        chapter.levels.push_back({templates.back().get()});
      }
      config.chapters.push_back(std::move(chapter));
    }

    engine::PhysicsWorld::For(scene);
    // The managers refer to each other, so all of them are created and wired before EndBuild
    // closes the build.
    scene.BeginBuild();
    hub = &Object("Hub").AddComponent<game::GameController>();
    difficulty = &Object("Difficulty").AddComponent<game::DifficultyManager>();
    difficulty->totalLevels = totalLevels;
    difficulty->difCounter = Label("DifCounter");
    field = &Object("Field").AddComponent<game::TileFieldGenerator>();
    Object("Locks").AddComponent<game::LockRegistry>();
    humans = &Object("Humans").AddComponent<game::HumanManager>();
    patience = &Object("Patience").AddComponent<game::PatienceManager>();
    Object("Coins").AddComponent<game::Coins>();
    auto& bonusObject = Object("Bonus");
    auto* bonus = &bonusObject.AddComponent<game::BonusButtonManager>();
    // Both bonus managers sit on the same object.
    bonus->bonusAvailabilityManager = &bonusObject.AddComponent<game::BonusAvailabilityManager>();

    hub->levelConfig = &config;
    hub->difficultyManager = difficulty;
    hub->bonusButtonManager = bonus;
    hub->tileFieldGenerator = field;
    hub->patienceManager = patience;
    hub->timerLinkManager = &Object("TimerLinks").AddComponent<game::TimerLinkManager>();
    hub->humanManager = humans;
    hub->cardComponent = cards = &BuildCards();
    hub->tutorialManager = &Object("Tutorial").AddComponent<game::TutorialManager>();
    hub->chapterText = Label("ChapterText");
    hub->levelText = Label("LevelText");
    hub->chapterPreviewImage = &Object("ChapterPreview").AddComponent<engine::UiImage>();
    // The labels and the reset popup start hidden, so a test that finds one active knows the flow
    // has shown it.
    hub->levelUpLabel = &Object("LevelUp", false);
    hub->loseLabel = &Object("Lose", false);
    hub->VillainUI = &Object("VillainUI");
    hub->resetPopup = &Object("ResetPopup", false);
    hub->floorMeshRenderer1 = Renderer("Floor1");
    hub->floorMeshRenderer2 = Renderer("Floor2");
    hub->tailMeshRendererBg = Renderer("Backdrop");

    auto& cardObject = Object("ChapterCard");
    card = &cardObject.AddComponent<game::ChapterPopup>();
    auto& cardRoot = Object("Root", false, &cardObject);
    card->chapterPopupObject = &cardRoot;
    card->chapterCounter = Label("Counter", &cardRoot);
    card->chapterLabel = Label("Name", &cardRoot);
    card->chapterDescription = Label("Description", &cardRoot);
    card->enemyPrv = &Object("Enemy", true, &cardRoot).AddComponent<engine::UiImage>();
    card->chapterPrv = &Object("Picture", true, &cardRoot).AddComponent<engine::UiImage>();
    card->PlayButton = &Object("Play", true, &cardRoot).AddComponent<engine::UiButton>();
    hub->chapterPopup = card;
    scene.EndBuild();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Frame(kStep);
  }
  // A tap on the screen where the camera sees the card's centre.
  void PickCard(int n) {
    // Any number other than 1 picks the second card.
    const engine::SceneObject& c = n == 1 ? *cards->card1 : *cards->card2;
    engine::Vector2 screen;
    // A failed assertion leaves only this helper, not the calling test: no tap is injected and the
    // test goes on. The same holds for LaunchAndPlay.
    ASSERT_EQ(app::WorldOnScreen(scene, c.transform.Position(), screen), "");
    engine::UiSystem::InjectTap(screen.x, screen.y);
    // The tap is only queued above; a frame has to run for the scene to react to it.
    Frames(1);
  }
  bool CardsShown() const { return cards->cardsContainer->ActiveInHierarchy(); }
  // Rounds to the nearest whole frame: 1.1 s becomes 132 frames.
  void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 120.f))); }

  // First frame (the chapter card), Play, and the level slid in.
  void LaunchAndPlay() {
    Frames(1);
    // Click has to report success, so a card that is not up yet or cannot be pressed stops the
    // launch here and not in a later check.
    ASSERT_TRUE(card->PlayButton->Click());
    Seconds(1.1f);
    ASSERT_NE(hub->currentTrialObject.Get(), nullptr);
  }

  const std::vector<std::string>& Events() const { return engine::Analytics::Recorded(); }
  std::string LevelLine() const { return hub->levelText->text; }
  bool CardShown() const { return card->chapterPopupObject->ActiveInHierarchy(); }
  // Gives an empty name when no level is present, so tests can compare without a null check.
  std::string TemplateName() const {
    const engine::SceneObject* o = hub->currentTrialObject.Get();
    return o ? o->name : "";
  }
  // Writes all three keys and saves them to the file. Call it before Build when the hub should
  // start from these positions.
  static void SavePositions(int chapter, int level, int fake) {
    engine::PreferenceStore::SetInt("CurrentChapter", chapter);
    engine::PreferenceStore::SetInt("CurrentLevel", level);
    engine::PreferenceStore::SetInt("CurrentChapterFake", fake);
    engine::PreferenceStore::Save();
  }
  // What the preference file holds, as a relaunch would read it.
  static std::vector<int> SavedPositions() {
    // Reloading replaces the values in memory with those in the file, so a position that was set
    // but never saved does not pass. The result is chapter, level and fake chapter in that order,
    // with -1 for a key that is missing.
    engine::PreferenceStore::Reload();
    return {engine::PreferenceStore::GetInt("CurrentChapter", -1), engine::PreferenceStore::GetInt("CurrentLevel", -1),
            engine::PreferenceStore::GetInt("CurrentChapterFake", -1)};
  }

  engine::LogCapture log;
  // Declared before the scene, so that the scene goes first.
  engine::Scene prototypes{false};
  // Members are destroyed in reverse order: the scene, the materials, the catalogue, these
  // templates, and last the prototypes they were made from. Keep that order when adding members.
  std::vector<std::unique_ptr<engine::Template>> templates;
  game::LevelConfig config;
  std::vector<std::unique_ptr<engine::Material>> materials;
  engine::Scene scene;

  // These are null until Build runs and belong to the scene, so they must not be deleted here.
  game::GameController* hub = nullptr;
  game::DifficultyManager* difficulty = nullptr;
  game::TileFieldGenerator* field = nullptr;
  game::HumanManager* humans = nullptr;
  game::PatienceManager* patience = nullptr;
  game::ChapterPopup* card = nullptr;
  game::CardComponent* cards = nullptr;

 private:
  // The two coin cards, 3 apart along x in front of a camera that looks along +z; each card has a
  // collider, a label and a thumbs-up mark.
  game::CardComponent& BuildCards() {
    auto& camera = Object("Camera");
    camera.tag = "MainCamera";
    camera.transform.SetLocalPosition(engine::Vector3(0, 0, -10));
    camera.AddComponent<engine::Camera>();
    auto& component = Object("Cards").AddComponent<game::CardComponent>();
    // Starts inactive, so CardsShown is false until the game brings the cards up.
    auto& container = Object("CardsContainer", false);
    component.cardsContainer = &container;
    for (int i = 1; i <= 2; ++i) {
      auto& c = Object("Card" + std::to_string(i), true, &container);
      // The centres lie at x = -1.5 and 1.5 and the colliders are 2 wide, which leaves a gap of 1
      // between the cards. Seen from the camera a collider is only 0.1 high, which is why PickCard
      // aims at the exact centre.
      c.transform.SetLocalPosition(engine::Vector3(i == 1 ? -1.5f : 1.5f, 0, 0));
      c.AddComponent<engine::BoxCollider>().size = engine::Vector3(2.f, 0.1f, 3.f);
      auto& face = Object("Face", true, &c);
      (i == 1 ? component.card1 : component.card2) = &c;
      (i == 1 ? component.card1Text : component.card2Text) = Label("Amount", &face);
      (i == 1 ? component.thumbUp1 : component.thumbUp2) = &Object("ThumbUp", false, &face);
    }
    return component;
  }
  // Without a parent the object is created at the top level. The active state is set before the
  // caller adds components to it.
  engine::SceneObject& Object(const std::string& name, bool active = true, engine::SceneObject* parent = nullptr) {
    auto& o = scene.CreateObject(name, parent ? &parent->transform : nullptr);
    o.SetActive(active);
    return o;
  }
  engine::UiLabel* Label(const std::string& name, engine::SceneObject* parent = nullptr) {
    return &Object(name, true, parent).AddComponent<engine::UiLabel>();
  }
  // Each renderer gets a material of its own, so recolouring one floor cannot show up on the other
  // or on the backdrop. The materials vector keeps them alive while the renderers point to them.
  engine::MeshRenderer* Renderer(const std::string& name) {
    auto* r = &Object(name).AddComponent<engine::MeshRenderer>();
    materials.push_back(std::make_unique<engine::Material>());
    r->SetSharedMaterial(materials.back().get());
    return r;
  }

  testing_support::TestDataDirectory data_;
};
