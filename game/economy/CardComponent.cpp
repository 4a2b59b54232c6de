/*
 * Runs each offer as a chain of timed steps. ShowCards draws the amounts and starts the wait
 * before the idle pulse; OnFrame casts a ray from a press and hands a card it hits to Pick; Pick
 * pays, starts the flips and leaves the rest to HideCardsAfterDelay, which ends by asking for the
 * chapter popup. canClick opens with the offer and closes with the pick, so an offer pays once.
 * The two routine handles let a new offer cancel steps that are still waiting.
 */
#include "game/economy/CardComponent.h"

#include <climits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/services/Haptics.h"
#include "engine/timing/Tween.h"
#include "engine/ui/UiLabel.h"
#include "game/economy/Coins.h"
#include "game/progress/GameController.h"
#include "game/rescue/PatienceManager.h"

namespace game {

namespace {

// The pose both cards start an offer in; Flip turns them onward from there.
const engine::Quaternion kDealt = engine::Quaternion::Euler(90.f, 0.f, 0.f);

// A whole number from lo to hi, both included; ends given the wrong way round are taken as they
// are meant, and the top of the int range needs no end past it.
int AmountBetween(int lo, int hi, const char* which) {
  if (lo > hi) {
    engine::Log::Warning("CardComponent: the {0} range runs from {1} down to {2}; taking it upwards", which, lo, hi);
    std::swap(lo, hi);
  }
  // Range leaves out its second argument, hence the + 1: for 1 to 10 it is called with 1 and 11.
  // At INT_MAX that sum would overflow.
  if (hi < INT_MAX) return engine::Random::Range(lo, hi + 1);
  // From hi down towards lo - 1 gives lo to hi.
  return lo > INT_MIN ? engine::Random::Range(hi, lo - 1) : engine::Random::Range(lo, hi);
}

}  // namespace

void CardComponent::Describe(engine::ClassBuilder<CardComponent>& b) {
  b.Name("CardComponent")
      .Field("minRange1", &CardComponent::minRange1)
      .Within(0, kMaxAmount)
      .Field("maxRange1", &CardComponent::maxRange1)
      .Within(0, kMaxAmount)
      .Field("minRange2", &CardComponent::minRange2)
      .Within(0, kMaxAmount)
      .Field("maxRange2", &CardComponent::maxRange2)
      .Within(0, kMaxAmount)
      .Field("card1Text", &CardComponent::card1Text)
      .Field("card2Text", &CardComponent::card2Text)
      .Field("cardsContainer", &CardComponent::cardsContainer)
      .Field("card1", &CardComponent::card1)
      .Field("card2", &CardComponent::card2)
      .Field("thumbUp1", &CardComponent::thumbUp1)
      .Field("thumbUp2", &CardComponent::thumbUp2)
      .Method("ShowCards", &CardComponent::ShowCards);
}

// ---------------------------------------------------------------------------------------------
// The offer

void CardComponent::ShowCards() {
  // What an earlier offer left running would pulse these cards, or hide them and resume the
  // patience under this offer.
  StopRoutine(waitPress_);
  StopRoutine(hideCards_);
  waitPress_ = hideCards_ = {};
  StopCardTweens();

  canClick = true;
  picked_ = 0;
  const int low = AmountBetween(minRange1, maxRange1, "low");
  const int high = AmountBetween(minRange2, maxRange2, "high");
  const bool lowFirst = engine::Random::Value() > 0.5f;
  card1Number = lowFirst ? low : high;
  card2Number = lowFirst ? high : low;

  cardsContainer->SetActive(true);
  // An earlier pick leaves the cards flipped and at unequal scales, so both are reset before they
  // grow from nothing to full size.
  for (engine::SceneObject* card : {&*card1, &*card2}) {
    card->transform.SetLocalScale(engine::Vector3::Zero());
    card->transform.SetLocalRotation(kDealt);
    engine::Tweens::Scale(card->transform, 1.f, kAppearSeconds).WithEase(engine::Ease::OutBack);
  }
  card1Text->SetText(std::to_string(card1Number));
  card2Text->SetText(std::to_string(card2Number));
  thumbUp1->SetActive(false);
  thumbUp2->SetActive(false);
  patienceHold_.Take();
  waitPress_ = StartRoutine(GoWaitPress());
}

// The wait is as long as the cards take to grow, 0.5 s, so the pulse takes over the scale when the
// growth is due to end.
engine::Routine CardComponent::GoWaitPress() {
  co_await engine::WaitSeconds(kPulseDelay);
  waitPress_ = {};
  AnimateObject(card1->transform, false);
  AnimateObject(card2->transform, true);
}

// The idle pulse, the two cards in opposite phase.
void CardComponent::AnimateObject(engine::Transform& card, bool inverse) {
  // With the default values card 1 goes from 0.98 to 1.02 in 0.25 s and back, while card 2 starts
  // at 1.02. The loop has no end of its own: it runs until StopCardTweens.
  const float from = inverse ? maxScale : minScale;
  const float to = inverse ? minScale : maxScale;
  card.SetLocalScale(engine::Vector3::One() * from);
  engine::Tweens::Scale(card, to, duration * 0.5f)
      .WithEase(engine::Ease::InOutQuad)
      .WithLoops(-1, engine::LoopType::Yoyo);
}

void CardComponent::StopCardTweens() {
  for (const engine::Ref<engine::SceneObject>& card : {card1, card2})
    if (const engine::SceneObject* c = card.Get()) engine::Tweens::Kill(*c);
}

// ---------------------------------------------------------------------------------------------
// The pick

void CardComponent::OnFrame() {
  if (engine::Input::KeyPressed(kTestKey)) GameController::Instance->ShowBonusCards();
  if (!engine::Input::PointerPressed() || !canClick) return;
  const engine::Camera* camera = engine::Camera::MainOf(GetScene());
  if (!camera) return;
  const engine::Ray ray = camera->ScreenPointToRay(engine::Input::PointerPosition());
  // Played before the ray is cast, so during an offer a press that misses both cards is felt too.
  engine::Haptics::Play(engine::HapticType::Medium);
  engine::RayHit hit;
  if (!engine::PhysicsWorld::Raycast(GetScene(), ray, hit)) return;
  engine::SceneObject& touched = hit.collider->Owner();
  // The collider must sit on the card object itself; one on a child has another owner and picks
  // nothing.
  if (&touched == card1.Get() || &touched == card2.Get()) Pick(touched);
}

void CardComponent::Pick(engine::SceneObject& picked) {
  // Has to come before the flips and scalings below, which it would otherwise kill along with the
  // pulse.
  StopCardTweens();
  // A pick before the pulse began: it must not begin under the flipped cards.
  StopRoutine(waitPress_);
  waitPress_ = {};
  Flip(*card1, false);
  Flip(*card2, true);
  hideCards_ = StartRoutine(HideCardsAfterDelay());

  const bool first = &picked == card1.Get();
  Coins::Instance->AddCoins(first ? card1Number : card2Number);
  engine::SceneObject& other = first ? *card2 : *card1;
  engine::Tweens::Scale(picked.transform, kPickedScale, kPickSeconds).WithEase(engine::Ease::OutBack);
  engine::Tweens::Scale(other.transform, kOtherScale, kPickSeconds).WithEase(engine::Ease::OutCubic);
  canClick = false;
  picked_ = first ? 1 : 2;
}

// Half a turn about the card's own z axis, from wherever it stands.
void CardComponent::Flip(engine::SceneObject& card, bool showThumbs) {
  engine::Transform* t = &card.transform;
  const engine::Quaternion start = t->localRotation;
  // The tween's getter and setter share this angle, and their copies of the pointer keep it alive
  // after Flip returns.
  auto angle = std::make_shared<float>(0.f);
  engine::Tween flip = engine::Tweens::To(
                           *t, [angle] { return *angle; },
                           [t, start, angle](float a) {
                             *angle = a;
                             t->SetLocalRotation(start * engine::Quaternion::Euler(0.f, 0.f, a));
                           },
                           180.f, kFlipSeconds)
                           .WithEase(engine::Ease::InOutBack);
  // The component may be gone when the flip completes, so the callback holds a Ref and checks it
  // instead of keeping a bare pointer.
  engine::Ref<CardComponent> self(this);
  if (showThumbs) flip.OnComplete([self] {
    if (CardComponent* cards = self.Get()) cards->ShowThumbs();
  });
}

// Called from card 2's flip alone, on behalf of both cards, by which time Pick has set picked_.
// Equal amounts, possible when the two ranges overlap, show no thumb.
void CardComponent::ShowThumbs() {
  thumbUp1->SetActive(card1Number > card2Number && picked_ == 1);
  thumbUp2->SetActive(card2Number > card1Number && picked_ == 2);
}

engine::Routine CardComponent::HideCardsAfterDelay() {
  co_await engine::WaitSeconds(kHideDelay);
  engine::SceneObject* container = &*cardsContainer;
  // By now the 0.3 s pick scaling is over, so the factor applies to settled sizes: the picked card
  // goes from 1.3 to 1.69, the other from 0.7 to 0.91. One callback is enough to hide the
  // container, as both tweens last equally long.
  engine::Tweens::Scale(card1->transform, card1->transform.localScale * kPickedScale, kHideSeconds)
      .WithEase(engine::Ease::InBack)
      .OnComplete([container] { container->SetActive(false); });
  engine::Tweens::Scale(card2->transform, card2->transform.localScale * kPickedScale, kHideSeconds)
      .WithEase(engine::Ease::InBack);
  patienceHold_.Release();
  co_await engine::WaitSeconds(kChapterCardDelay);
  // Cleared before the call, so that if the popup leads to a new offer, ShowCards does not try to
  // stop the routine it is being called from.
  hideCards_ = {};
  GameController::Instance->ShowChapterPopup();
}

void CardComponent::DumpState(nlohmann::json& out) const {
  out["card1Number"] = card1Number;
  out["card2Number"] = card2Number;
  out["canClick"] = canClick;
  out["shown"] = cardsContainer && cardsContainer->ActiveInHierarchy();
  out["thumbUp1"] = thumbUp1 && thumbUp1->ActiveSelf();
  out["thumbUp2"] = thumbUp2 && thumbUp2->ActiveSelf();
}

}  // namespace game
