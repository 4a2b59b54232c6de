#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/storage/SaveData.h"
#include "game/economy/BonusButtonShop.h"
#include "game/economy/BonusNotification.h"
#include "game/economy/BonusShopManager.h"
#include "game/rescue/PatienceHold.h"
#include "game/rescue/PatienceManager.h"
#include "tests/game/economy/BonusFixture.h"

namespace {

using engine::SceneObject;
using game::BonusButtonShop;

const std::string kZero = "<size=50%>x </size>0";

// The bonus scene with the shop: a popup with a container, the button that opens it (with the
// badge's loop on it and the badge as its child), an entry template carrying a BonusButtonShop
// wired as in the game's content, the wallet's not-enough-money popup and a running patience
// timer that nothing fills up during a test.
class BonusShopTest : public BonusFixture {
 protected:
  void BuildShop(const std::vector<std::pair<std::string, int>>& bonuses) {
    for (const auto& [title, cost] : bonuses) AddBonus(title, cost);
    BuildBonus();
    auto& entry = prototypes.CreateObject("Entry");
    entry.AddComponent<engine::UiRect>();
    entry.AddComponent<engine::UiImage>();
    auto& ui = entry.AddComponent<engine::UiButton>();
    ui.onClick.AddCall({&entry, "BonusButtonShop", "OnPurchaseButtonClicked", engine::MethodArg{}});
    auto& shopEntry = entry.AddComponent<BonusButtonShop>();
    auto label = [&](const char* name, SceneObject& parent) {
      return &prototypes.CreateObject(name, &parent.transform).AddComponent<engine::UiLabel>();
    };
    shopEntry.preview = &prototypes.CreateObject("Preview", &entry.transform).AddComponent<engine::UiImage>();
    shopEntry.label = label("Title", entry);
    shopEntry.description = label("Description", entry);
    shopEntry.count = label("Count", entry);
    auto& tag = prototypes.CreateObject("PriceTag", &entry.transform);
    shopEntry.buttonInfo = &tag;
    shopEntry.price = label("Price", tag);
    shopEntry.notification = &prototypes.CreateObject("Mark", &tag.transform);
    shopEntry.notification->SetActive(false);
    entryTemplate = std::make_unique<engine::Template>(entry);
    entryTemplate->id = "templates/entry";

    scene.BeginBuild();
    patience = &scene.CreateObject("Patience").AddComponent<game::PatienceManager>();
    hub->patienceManager = patience;
    noMoney = &scene.CreateObject("NotMoney");
    noMoney->SetActive(false);
    game::Coins::Instance->nowMoneyPopup = noMoney;
    popup = &scene.CreateObject("Popup", &canvas->Owner().transform);
    popup->AddComponent<engine::UiRect>();
    popup->SetActive(false);
    container = &scene.CreateObject("Content", &popup->transform);
    container->AddComponent<engine::UiRect>();
    openButton = &scene.CreateObject("ShopButton", &canvas->Owner().transform);
    openButton->AddComponent<engine::UiRect>();
    badge = &scene.CreateObject("Badge", &openButton->transform);
    badge->SetActive(false);
    shop = &scene.CreateObject("Shop").AddComponent<game::BonusShopManager>();
    shop->bonusConfig = &catalogue;
    shop->bonusButtonPrefab = entryTemplate.get();
    shop->container = &container->transform;
    shop->popup = popup;
    shop->bustBShopButton = openButton;
    notification = &openButton->AddComponent<game::BonusNotification>();
    notification->bonusShopManager = shop;
    notification->notificationObject = badge;
    scene.EndBuild();
    patience->InitializePatience(1000);
    Frames(1);
  }
  BonusButtonShop& Entry(size_t i) const { return *shop->bonusButtons.at(i).second; }
  std::string Count(size_t i) const { return Entry(i).count->text; }
  game::BonusParameters& Bonus(const std::string& title) { return *catalogue.GetBonusParameters(title); }

  std::unique_ptr<engine::Template> entryTemplate;
  game::PatienceManager* patience = nullptr;
  SceneObject* noMoney = nullptr;
  SceneObject* popup = nullptr;
  SceneObject* container = nullptr;
  SceneObject* openButton = nullptr;
  SceneObject* badge = nullptr;
  game::BonusShopManager* shop = nullptr;
  game::BonusNotification* notification = nullptr;
};

// A quantity of 0 shows the created format, the fill format in every frame of its count and
// ends on the settled format; a quantity of 4 counts up through the fill format to its own.
TEST_F(BonusShopTest, EntriesCountUpInTheirFormats) {
  BuildShop({{"Zero", 10}, {"Four", 10}});
  Bonus("Four").quantity = 4;
  shop->ShowBonusPopup();
  ASSERT_EQ(shop->bonusButtons.size(), 2u);
  EXPECT_EQ(Entry(0).label->text, "Zero");
  EXPECT_EQ(Entry(0).price->text, "10");
  EXPECT_EQ(Count(0), "<size=50%>x</size>0") << "the first entry starts at once";
  EXPECT_EQ(Count(1), kZero) << "as created, before its turn";
  std::vector<std::string> zero, four;
  for (int frame = 0; frame < 90; ++frame) {
    Frames(1);
    zero.push_back(Count(0));
    four.push_back(Count(1));
  }
  const size_t filled = 60;  // 0.5 s of frames
  for (size_t i = 0; i + 1 < filled; ++i) EXPECT_EQ(zero[i], "<size=50%>x</size>0") << i;
  EXPECT_EQ(zero.back(), kZero);
  EXPECT_EQ(four.back(), "<size=50%>x </size>4");
  std::vector<std::string> seen;
  for (const std::string& text : four)
    if (seen.empty() || seen.back() != text) seen.push_back(text);
  EXPECT_EQ(seen, (std::vector<std::string>{kZero, "<size=50%>x</size>0", "<size=50%>x</size>1", "<size=50%>x</size>2",
                                            "<size=50%>x</size>3", "<size=50%>x</size>4", "<size=50%>x </size>4"}));
}

// Four bonuses: the entries start to grow 0, 0.1, 0.2 and 0.3 s after the popup opens; closing
// before the last has appeared ends the sequence quietly, and opening again builds them anew
// with the quantities bought so far.
TEST_F(BonusShopTest, EntriesGrowInTurnAndCloseAnyTime) {
  BuildShop({{"A", 5}, {"B", 5}, {"C", 5}, {"D", 5}});
  const double opened = engine::Time::timeAsDouble;
  shop->ShowBonusPopup();
  EXPECT_FALSE(openButton->ActiveSelf());
  std::vector<double> started(4, -1);
  for (int frame = 0; frame < 60; ++frame) {
    for (size_t i = 0; i < 4; ++i)
      if (started[i] < 0 && Entry(i).IsFilling()) started[i] = engine::Time::timeAsDouble - opened;
    Frames(1);
  }
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(started[i], 0.1 * static_cast<double>(i), 0.01) << i;
  EXPECT_NEAR(Entry(0).GetTransform().localScale.x, 1.f, 1e-4f);

  shop->HideBonusPopup();
  shop->ShowBonusPopup();
  Seconds(0.15f);
  SetBalance(5);
  shop->PurchaseBonus("C");
  shop->HideBonusPopup();
  EXPECT_TRUE(shop->bonusButtons.empty());
  EXPECT_FALSE(popup->ActiveSelf());
  EXPECT_TRUE(openButton->ActiveSelf());
  EXPECT_NEAR(openButton->transform.localScale.x, 0.3f, 1e-4f);
  Seconds(0.5f);
  EXPECT_NEAR(openButton->transform.localScale.x, 1.f, 1e-4f);
  EXPECT_EQ(container->transform.ChildCount(), 0u);
  shop->ShowBonusPopup();
  Seconds(1.f);
  EXPECT_EQ(container->transform.ChildCount(), 4u) << "no copy left behind";
  EXPECT_EQ(Count(2), "<size=50%>x </size>1");
}

// A purchase pays through the wallet and raises the quantity, which is saved under the title;
// one that is not enabled, not in the catalogue or too dear charges nothing and changes nothing.
TEST_F(BonusShopTest, PurchasesPayOrAreRefused) {
  BuildShop({{"Cheap", 10}, {"Dear", 500}, {"Off", 5}});
  Bonus("Off").isEnabled = false;
  SetBalance(100);
  shop->ShowBonusPopup();
  Seconds(1.f);
  struct Case {
    const char* title;
    int balance;
    int quantity;
    bool noMoney;
  };
  const Case cases[] = {{"Off", 100, 0, false}, {"Nothing", 100, 0, false}, {"Dear", 100, 0, true}, {"Cheap", 90, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    log.lines.clear();
    shop->PurchaseBonus(c.title);
    Seconds(0.6f);
    EXPECT_EQ(Balance(), c.balance);
    if (game::BonusParameters* b = catalogue.GetBonusParameters(c.title)) {
      EXPECT_EQ(b->quantity, c.quantity);
    }
    EXPECT_EQ(noMoney->ActiveSelf(), c.noMoney);
    EXPECT_EQ(log.Contains("BonusConfig saved"), c.quantity > 0);
    noMoney->SetActive(false);
  }
  EXPECT_EQ(engine::SaveData::Load(game::BonusShopManager::QuantityKey("Cheap"), -1), 1);
  EXPECT_FALSE(engine::SaveData::KeyExists(game::BonusShopManager::QuantityKey("Dear")));
  EXPECT_EQ(Count(0), "<size=50%>x </size>1");
  // The count pulses: 1.5 at once, back to its size in 0.3 s; the press feedback pays nothing.
  shop->PurchaseBonus("Cheap");
  EXPECT_NEAR(Entry(0).count->GetTransform().localScale.x, 1.5f, 1e-4f);
  Seconds(0.35f);
  EXPECT_NEAR(Entry(0).count->GetTransform().localScale.x, 1.f, 1e-4f);
  Entry(0).OnPurchaseButtonClicked();
  Seconds(0.1f);
  EXPECT_NEAR(Entry(0).buttonInfo->transform.localScale.x, 0.9f, 0.01f);
  Seconds(0.35f);
  EXPECT_NEAR(Entry(0).buttonInfo->transform.localScale.x, 1.f, 1e-4f);
  EXPECT_EQ(Bonus("Cheap").quantity, 2);
}

// Bought during its count-up, an entry counts on to the new quantity; a quantity at the int
// maximum counts up without wrapping and stays there when bought again (paid all the same).
TEST_F(BonusShopTest, CountsReachTheNewQuantityAndStopAtTheTop) {
  BuildShop({{"A", 1}, {"Top", 1}});
  Bonus("A").quantity = 10;
  Bonus("Top").quantity = INT_MAX;
  SetBalance(10);
  shop->ShowBonusPopup();
  Seconds(0.2f);
  shop->PurchaseBonus("A");
  std::vector<std::string> top;
  for (int frame = 0; frame < 80; ++frame) {
    Frames(1);
    top.push_back(Count(1));
  }
  EXPECT_EQ(Count(0), "<size=50%>x </size>11");
  for (const std::string& text : top) EXPECT_EQ(text.find('-'), std::string::npos) << text;
  EXPECT_EQ(top.back(), "<size=50%>x </size>2147483647");
  shop->PurchaseBonus("Top");
  EXPECT_EQ(Bonus("Top").quantity, INT_MAX);
  EXPECT_EQ(Count(1), "<size=50%>x </size>2147483647");
  Seconds(0.6f);
  EXPECT_EQ(Balance(), 8);
  EXPECT_EQ(engine::SaveData::Load(game::BonusShopManager::QuantityKey("Top"), 0), INT_MAX);
}

// Quantities are read back at start under their titles; a negative one is damage, a warning and 0.
TEST_F(BonusShopTest, SavedQuantitiesAreReadAtStart) {
  BuildShop({{"A", 1}, {"B", 1}, {"C", 1}});
  engine::SaveData::Save(game::BonusShopManager::QuantityKey("A"), 7);
  engine::SaveData::Save(game::BonusShopManager::QuantityKey("B"), -3);
  engine::SaveData::Reload();
  Bonus("C").quantity = 2;
  scene.BeginBuild();
  scene.CreateObject("Next launch").AddComponent<game::BonusShopManager>().bonusConfig = &catalogue;
  scene.EndBuild();
  EXPECT_EQ(Bonus("A").quantity, 7);
  EXPECT_EQ(Bonus("B").quantity, 0);
  EXPECT_EQ(Bonus("C").quantity, 2) << "nothing saved: the content's quantity";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Saved quantity -3 of bonus 'B' is negative; using 0"));
}

// The shop, the villains list and the cards may be up together: the patience runs again when the
// last of them closes; opening or closing the shop twice counts once.
TEST_F(BonusShopTest, ThePatienceWaitsForTheLastPopup) {
  BuildShop({{"A", 1}});
  game::PatienceHold list;  // another popup's hold, as the villains list keeps it
  shop->ShowBonusPopup();
  shop->ShowBonusPopup();
  EXPECT_TRUE(patience->IsPaused());
  list.Take();
  shop->HideBonusPopup();
  shop->HideBonusPopup();
  EXPECT_TRUE(patience->IsPaused());
  EXPECT_EQ(patience->pauseCount, 1);
  list.Release();
  EXPECT_FALSE(patience->IsPaused());
  Frames(1);
  EXPECT_EQ(container->transform.ChildCount(), 0u);
}

// Every two seconds the badge shows whether the shown balance can buy any enabled bonus, and the
// open entries are marked with their price colour; while the open button (which carries the
// loop) is hidden the checks stop, and the first one after it comes back takes two seconds.
TEST_F(BonusShopTest, TheBadgeFollowsTheShownBalance) {
  BuildShop({{"Cheap", 20}, {"Dear", 60}, {"Off", 1}});
  Bonus("Off").isEnabled = false;
  Seconds(2.1f);
  EXPECT_FALSE(badge->ActiveSelf()) << "only a disabled bonus is within 0 coins";
  SetBalance(30);
  Seconds(1.5f);
  EXPECT_TRUE(badge->ActiveSelf());
  shop->ShowBonusPopup();
  Seconds(1.f);
  SetBalance(100);
  Seconds(2.f);
  EXPECT_FALSE(Entry(1).notification->ActiveSelf()) << "no checks while the open button is hidden";
  shop->HideBonusPopup();
  shop->ShowBonusPopup();
  notification->CheckBonuses();
  EXPECT_TRUE(Entry(0).notification->ActiveSelf());
  EXPECT_TRUE(Entry(1).notification->ActiveSelf());
  EXPECT_FALSE(Entry(2).notification->ActiveSelf());
  EXPECT_EQ(Entry(1).price->color, Entry(1).onPrice);
  EXPECT_EQ(Entry(2).price->color, Entry(2).offPrice);

  shop->HideBonusPopup();
  SetBalance(0);  // 0.6 s
  Seconds(1.3f);
  EXPECT_TRUE(badge->ActiveSelf()) << "the first check after the button shows again is 2 s away";
  Seconds(0.2f);
  EXPECT_FALSE(badge->ActiveSelf());
}

// Content refuses an entry template whose copies the shop could never list (and so never
// remove), and a badge that would hide the object its own checks run on.
TEST_F(BonusShopTest, ContentRefusesAShopThatWouldLeakOrStall) {
  BuildShop({{"A", 1}});
  EXPECT_EQ(game::BonusShopManager::Check(*shop), "");
  auto& bare = prototypes.CreateObject("Bare");
  engine::Template bareTemplate(bare);
  bareTemplate.id = "templates/bare";
  shop->bonusButtonPrefab = &bareTemplate;
  EXPECT_NE(game::BonusShopManager::Check(*shop).find("'templates/bare' has no BonusButtonShop"), std::string::npos);
  shop->bonusButtonPrefab = entryTemplate.get();
  EXPECT_EQ(game::BonusNotification::Check(*notification), "");
  notification->notificationObject = openButton;
  EXPECT_NE(game::BonusNotification::Check(*notification), "");
  notification->notificationObject = badge;
}

}  // namespace
