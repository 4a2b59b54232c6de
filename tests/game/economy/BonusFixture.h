/*
 * Sets up a bonus row in code and gives tests short ways to pay, tap and look at it. AddBonus
 * assembles a button among the prototypes, keeps it as a template and lists it in the catalogue;
 * BuildBonus creates the live row, manager, gate and tools and points the manager at that
 * catalogue. Helpers that read the manager need BuildBonus to have run. Buttons are addressed by
 * their place in activeButtons, oldest first.
 */
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/storage/SaveData.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLabel.h"
#include "engine/ui/UiRect.h"
#include "game/economy/BonusAvailabilityManager.h"
#include "game/economy/BonusButton.h"
#include "game/economy/BonusButtonCooldownManager.h"
#include "game/economy/BonusButtonManager.h"
#include "game/economy/BonusConfig.h"
#include "game/economy/ButtonLayoutManager.h"
#include "game/field/RandomTileChanger.h"
#include "game/field/TileRemover.h"
#include "game/field/TileSorter.h"
#include "game/field/TileTypeCollector.h"
#include "game/field/TileTypeCycler.h"
#include "game/field/TileTypeSwapper.h"
#include "tests/game/field/FieldFixture.h"

// The field scene of FieldFixture with the bonus row under a 1000-wide strip of the canvas, its
// gate, the six field tools, the "bonus" and "villains" hints, and a catalogue built in code:
// AddBonus makes an entry whose button template carries a BonusButton, a UI button wired to the
// effect's action (and to BonusButton.OnClick) and whatever the test puts on it.
class BonusFixture : public FieldFixture {
 protected:
  // With 200-wide buttons and the spacing of 10 seen in the row tests, one button makes a 210-wide
  // row placed at (1000 - 210) / 2 + 200 / 2 = 495. Changing either width shifts the positions
  // those tests expect.
  static constexpr float kStripWidth = 1000.f;
  static constexpr float kButtonWidth = 200.f;

  void BuildBonus(int width = 5, int depth = 5) {
    Build(width, depth);
    // The row's parts are linked to each other before EndBuild, and the frame below runs only
    // after it, so none of them meets a frame half wired.
    scene.BeginBuild();
    auto& strip = scene.CreateObject("Strip", &canvas->Owner().transform);
    auto& stripRect = strip.AddComponent<engine::UiRect>();
    stripRect.SetSizeDelta({kStripWidth, 150.f});
    row = &scene.CreateObject("Row", &strip.transform);
    row->AddComponent<engine::UiRect>().SetSizeDelta({0.f, 100.f});
    layout = &row->AddComponent<game::ButtonLayoutManager>();
    cooldown = &row->AddComponent<game::BonusButtonCooldownManager>();
    cooldown->buttonContainer = &row->transform;

    auto& managerObject = scene.CreateObject("Bonus");
    manager = &managerObject.AddComponent<game::BonusButtonManager>();
    gate = &managerObject.AddComponent<game::BonusAvailabilityManager>();
    manager->bonusConfig = &catalogue;
    manager->buttonContainer = &row->transform;
    manager->bonusAvailabilityManager = gate;
    manager->layoutManager = layout;
    // Manager and gate refer to each other. The gate's bonusName must equal an entry's title for
    // the first offer to show a button; without a match the top-up and the opening of the gate
    // still happen.
    gate->bonusButtonManager = manager;
    gate->bonusName = "First";
    hub->bonusButtonManager = manager;

    auto& tools = scene.CreateObject("Tools");
    field->randomTileChanger = &tools.AddComponent<game::RandomTileChanger>();
    field->tileSorter = &tools.AddComponent<game::TileSorter>();
    field->tileTypeCycler = &tools.AddComponent<game::TileTypeCycler>();
    field->tileTypeSwapper = &tools.AddComponent<game::TileTypeSwapper>();
    field->tileRemover = &tools.AddComponent<game::TileRemover>();
    field->tileTypeCollector = &tools.AddComponent<game::TileTypeCollector>();
    field->randomTileChanger->tileFieldGenerator = field->tileSorter->tileFieldGenerator = field;
    field->tileTypeCycler->tileFieldGenerator = field->tileRemover->tileFieldGenerator = field;
    field->tileTypeCollector->tileFieldGenerator = field;
    field->tileTypeSwapper->tileField = field;

    for (const char* id : {"bonus", "villains"}) {
      game::TutorialStep step;
      step.id = id;
      auto& panel = scene.CreateObject(std::string("Hint_") + id, &canvas->Owner().transform);
      panel.SetActive(false);
      step.infoObject = &panel.AddComponent<engine::UiRect>();
      hub->tutorialManager->tutorialSteps.push_back(step);
    }
    scene.EndBuild();
    Frames(1);
  }

  // An entry of the catalogue; `effect` adds the effect to the template's root and names its action.
  struct Effect {
    std::string component;
    std::string action;
  };
  // The result refers to the entry inside the catalogue's own list; use it before the next
  // AddBonus, as a growing list may move its entries.
  game::BonusParameters& AddBonus(const std::string& title, int cost,
                                  const std::function<Effect(engine::SceneObject&)>& effect = nullptr,
                                  bool bindOnClick = true) {
    auto& root = prototypes.CreateObject("Button_" + title);
    auto& rect = root.AddComponent<engine::UiRect>();
    rect.SetAnchors({0.f, 0.5f});
    rect.SetSizeDelta({kButtonWidth, 100.f});
    root.AddComponent<engine::UiImage>();
    auto& ui = root.AddComponent<engine::UiButton>();
    auto& button = root.AddComponent<game::BonusButton>();
    button.price = &prototypes.CreateObject("Price", &root.transform).AddComponent<engine::UiLabel>();
    if (effect) {
      const Effect e = effect(root);
      // Registered ahead of OnClick, so the effect's action precedes the shrinking in the button's
      // list of calls.
      ui.onClick.AddCall({&root, e.component, e.action, engine::MethodArg{}});
    }
    // Left out for buttons that must stay after a press, and for the time effect, whose button
    // goes away without this call.
    if (bindOnClick) ui.onClick.AddCall({&root, "BonusButton", "OnClick", engine::MethodArg{}});
    // Made once the root has its components and calls. The entry's plain pointer stays good while
    // the vector grows, because each template sits in its own unique_ptr.
    buttonTemplates.push_back(std::make_unique<engine::Template>(root));
    buttonTemplates.back()->id = "templates/" + title;
    game::BonusParameters entry;
    entry.title = title;
    entry.cost = cost;
    entry.buttonPrefab = buttonTemplates.back().get();
    catalogue.Bonuses().push_back(entry);
    return catalogue.Bonuses().back();
  }

  // Stores the first launch as already over, so random offers can start without the first offer
  // and its top-up.
  void OpenGate() { engine::SaveData::Save(game::BonusAvailabilityManager::FIRST_LAUNCH_KEY, false); }
  // The balance, saved and shown.
  void SetBalance(int coins) {
    game::Coins& wallet = *game::Coins::Instance;
    // AddCoins takes a difference, negative when the balance must fall: from 100 to 30 it adds
    // -70. The wait lets the displayed amount catch up, since offers and payments go by that one.
    wallet.AddCoins(coins - wallet.TargetCoins());
    Seconds(0.6f);
  }
  // May be ahead of the displayed currentCoins: right after a top-up from 0 it is 60 while 51 is
  // shown.
  int Balance() const { return game::Coins::Instance->TargetCoins(); }

  std::vector<std::string> Titles() const {
    std::vector<std::string> t;
    for (const auto& ref : manager->activeButtons)
      if (const engine::SceneObject* o = ref.Get()) t.push_back(o->GetComponent<game::BonusButton>()->BonusName());
    return t;
  }
  // Indices move down after a removal, so removing ButtonObject(0) twice takes two different
  // buttons.
  engine::SceneObject& ButtonObject(size_t i) const { return *manager->activeButtons.at(i); }
  engine::UiButton& Ui(size_t i) const { return *ButtonObject(i).GetComponent<engine::UiButton>(); }
  void Tap() { field->HandleTileClick(0, 0); }
  bool HintUp(const std::string& id) {
    for (const game::TutorialStep& s : hub->tutorialManager->tutorialSteps)
      if (s.id == id) return s.infoObject->Owner().ActiveInHierarchy();
    return false;
  }

  std::vector<std::unique_ptr<engine::Template>> buttonTemplates;
  game::BonusConfig catalogue;
  engine::SceneObject* row = nullptr;
  game::ButtonLayoutManager* layout = nullptr;
  game::BonusButtonCooldownManager* cooldown = nullptr;
  game::BonusButtonManager* manager = nullptr;
  game::BonusAvailabilityManager* gate = nullptr;
};
