/*
 * Registers the game's component and asset classes with the engine, one RegisterClass call per
 * class, in a single function with no branches and no state of its own. Each class has its own
 * header above, so a new class needs both an include here and a call in the function. A class such
 * as AutoMatchGridManager describes its name, fields and methods through a ClassBuilder, and it is
 * by such names that content refers to it. The calls are grouped by part of the game, with a few
 * classes standing outside the group their header folder suggests.
 */
#include "game/GameRegistry.h"

#include "engine/content/ClassBuilder.h"
#include "game/automatch/AutoMatchGridManager.h"
#include "game/automatch/AutoTile.h"
#include "game/automatch/GridIntegrityManager.h"
#include "game/automatch/RandomTileAdder.h"
#include "game/automatch/SpecialTiles.h"
#include "game/automatch/TilePool.h"
#include "game/economy/AddColorTiles.h"
#include "game/economy/BonusAvailabilityManager.h"
#include "game/economy/BonusButton.h"
#include "game/economy/BonusButtonCooldownManager.h"
#include "game/economy/BonusButtonManager.h"
#include "game/economy/BonusButtonShop.h"
#include "game/economy/BonusConfig.h"
#include "game/economy/BonusNotification.h"
#include "game/economy/BonusShopManager.h"
#include "game/economy/BonusTimerBack.h"
#include "game/economy/ButtonLayoutManager.h"
#include "game/economy/CardComponent.h"
#include "game/economy/Coin.h"
#include "game/economy/Coins.h"
#include "game/economy/CoinDrop.h"
#include "game/economy/CoinRewardManager.h"
#include "game/economy/FlyAllColors.h"
#include "game/economy/RemoveColorTiles.h"
#include "game/economy/TileShuffle.h"
#include "game/economy/TileSort.h"
#include "game/economy/TileTypeChanger.h"
#include "game/field/ClickDetector.h"
#include "game/field/FlyTile.h"
#include "game/field/FlyTilePool.h"
#include "game/field/Lock.h"
#include "game/field/LockColor.h"
#include "game/field/LockRegistry.h"
#include "game/field/TileConfig.h"
#include "game/field/TileItem.h"
#include "game/field/TileItemVisual.h"
#include "game/field/TilePrefabManager.h"
#include "game/field/TileFieldGenerator.h"
#include "game/field/MultiPool.h"
#include "game/field/PoolObject.h"
#include "game/field/RandomTileChanger.h"
#include "game/field/TileAdder.h"
#include "game/field/TileRemover.h"
#include "game/field/TileSorter.h"
#include "game/field/TileTypeCollector.h"
#include "game/field/TileTypeCycler.h"
#include "game/field/TileTypeSwapper.h"
#include "game/progress/AnimationEvent.h"
#include "game/progress/Billboard.h"
#include "game/progress/ChapterListManager.h"
#include "game/progress/ChapterPopup.h"
#include "game/progress/DifficultyManager.h"
#include "game/progress/DoorSegment.h"
#include "game/progress/GameController.h"
#include "game/progress/LevelConfig.h"
#include "game/progress/ObjectRotator.h"
#include "game/progress/TutorialManager.h"
#include "game/progress/VillainInfo.h"
#include "game/progress/VillainsProgress.h"
#include "game/rescue/Chair.h"
#include "game/rescue/ChairRoom.h"
#include "game/rescue/Hammer.h"
#include "game/rescue/HammerHit.h"
#include "game/rescue/HammerRoom.h"
#include "game/rescue/HumanManager.h"
#include "game/rescue/Indicator.h"
#include "game/rescue/PatienceManager.h"
#include "game/rescue/Stickman.h"
#include "game/rescue/RunnerVanish.h"
#include "game/rescue/StickmanRun.h"
#include "game/rescue/TimerLinkManager.h"
#include "game/rescue/TimeRoomSpline.h"
#include "game/rescue/TimerAnimation.h"
#include "game/rescue/TimerLink.h"
#include "game/rescue/TimeRoom.h"
#include "game/rescue/UpdatedSplineObjectSpawner.h"
#include "game/rescue/WaterBox.h"
#include "game/rescue/WaterRoom.h"

namespace game {

// Run this before loading content that names any of these classes, since a name can be resolved
// only once its class is known. Leaving a call out still compiles; the gap shows when content asks
// for the class.
void RegisterGameClasses() {
  using engine::RegisterClass;
  // Level flow and progression.
  RegisterClass<LevelConfig>();
  // A press on the auto-match grid reaches the tutorial and patience managers through
  // GameController::Instance, so a level that uses the grid needs one of these.
  RegisterClass<GameController>();
  RegisterClass<DifficultyManager>();
  RegisterClass<TutorialManager>();
  RegisterClass<ChapterPopup>();
  RegisterClass<VillainsProgress>();
  RegisterClass<VillainInfo>();
  RegisterClass<AnimationEvent>();
  RegisterClass<Billboard>();
  RegisterClass<ObjectRotator>();
  RegisterClass<ChapterListManager>();
  RegisterClass<DoorSegment>();
  // Tile field and locks.
  RegisterClass<TileFieldGenerator>();
  // The auto-match grid finds locks through LockRegistry::Instance; with no registry it finds
  // none, and matched tiles sink instead of flying to a lock.
  RegisterClass<LockRegistry>();
  // The auto-match grid draws its colours and special tiles from a TileConfig; without one it logs
  // an error and spawns nothing.
  RegisterClass<TileConfig>();
  RegisterClass<TileItem>();
  RegisterClass<TileItemVisual>();
  RegisterClass<ClickDetector>();
  RegisterClass<FlyTile>();
  RegisterClass<FlyTilePool>();
  RegisterClass<Lock>();
  RegisterClass<LockColor>();
  RegisterClass<TilePrefabManager>();
  RegisterClass<MultiPool>();
  RegisterClass<PoolObject>();
  RegisterClass<TileRemover>();
  RegisterClass<TileTypeCollector>();
  RegisterClass<TileAdder>();
  RegisterClass<RandomTileChanger>();
  // TileSorter and the TileSort among the bonuses are two classes with their own headers; neither
  // entry repeats the other.
  RegisterClass<TileSorter>();
  RegisterClass<TileTypeCycler>();
  RegisterClass<TileTypeSwapper>();
  // Stickman and CoinDrop come from the rescue and economy headers but are registered in this
  // group. Look here before adding them further down, so that neither is registered twice.
  RegisterClass<Stickman>();
  RegisterClass<CoinDrop>();
  // Humans, patience and rooms.
  RegisterClass<HumanManager>();
  RegisterClass<Indicator>();
  RegisterClass<RunnerVanish>();
  RegisterClass<StickmanRun>();
  RegisterClass<PatienceManager>();
  RegisterClass<HammerRoom>();
  RegisterClass<Hammer>();
  RegisterClass<HammerHit>();
  RegisterClass<TimerLinkManager>();
  RegisterClass<TimerLink>();
  RegisterClass<TimerAnimation>();
  RegisterClass<TimeRoom>();
  RegisterClass<WaterRoom>();
  RegisterClass<WaterBox>();
  RegisterClass<Chair>();
  RegisterClass<ChairRoom>();
  RegisterClass<TimeRoomSpline>();
  RegisterClass<UpdatedSplineObjectSpawner>();
  // Coins and bonuses.
  RegisterClass<Coins>();
  RegisterClass<Coin>();
  RegisterClass<CoinRewardManager>();
  RegisterClass<BonusConfig>();
  RegisterClass<BonusButtonManager>();
  RegisterClass<BonusAvailabilityManager>();
  RegisterClass<BonusButton>();
  RegisterClass<ButtonLayoutManager>();
  RegisterClass<BonusButtonCooldownManager>();
  RegisterClass<AddColorTiles>();
  RegisterClass<FlyAllColors>();
  RegisterClass<RemoveColorTiles>();
  RegisterClass<TileShuffle>();
  RegisterClass<TileSort>();
  RegisterClass<TileTypeChanger>();
  RegisterClass<BonusTimerBack>();
  RegisterClass<CardComponent>();
  RegisterClass<BonusShopManager>();
  RegisterClass<BonusButtonShop>();
  RegisterClass<BonusNotification>();
  // The auto-match grid.
  RegisterClass<AutoMatchGridManager>();
  RegisterClass<AutoTile>();
  // AutoMatchGridManager adds a TilePool and a GridIntegrityManager to its own object on its first
  // frame, so a scene need not carry them for the grid to work.
  RegisterClass<TilePool>();
  RegisterClass<GridIntegrityManager>();
  RegisterClass<SpecialTiles>();
  RegisterClass<RandomTileAdder>();
}

}  // namespace game
