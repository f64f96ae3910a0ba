#include "effects/captions/CaptionsBuilder.h"
#include "enemies/brain/FigureKit.h"
#include "enemies/child/ChildBuilder.h"
#include "enemies/dorvah/DorvahBuilder.h"
#include "enemies/music/ChaseMusicBuilder.h"
#include "enemies/grandpa/GrandpaBuilder.h"
#include "enemies/nosferatu/NosferatuBuilder.h"
#include "enemies/pellira/PelliraBuilder.h"
#include "enemies/ysmera/YsmeraBuilder.h"
#include "facility/elevator/ElevatorKit.h"
#include "facility/endings/EndingsBuilder.h"
#include "facility/interaction/FacilityUse.h"
#include "facility/hazards/HazardsKit.h"
#include "facility/puzzles/PuzzlesKit.h"
#include "platform/core/Log.h"
#include "menus/pause/PauseMenuBuilder.h"
#include "menus/presets/PresetsBuilder.h"
#include "platform/core/World.h"
#include "platform/render/RenderSettings.h"
#include "player/PlayerBuilder.h"
#include "scenes/Scenes.h"
#include "facility/plan/FacilityBuilder.h"
#include "facility/plan/FacilityPlan.h"
#include "setup/GameControllerBuilder.h"
#include "store/looks/LooksBuilder.h"
#include "store/rewards/RewardsBuilder.h"
#include "timed/manager/TimedModeBuilder.h"
#include "weapons/cosmic/CosmicGunKit.h"
#include "weapons/knockdown/KnockDownKit.h"
#include "weapons/shotgun/ShotgunKit.h"
#include "weapons/syringe/SyringeKit.h"

namespace lk {

void buildGameScene(World& world) {
  world.service<RenderSettings>().resetLook();
  prefetchHunterFigures(world);
  // The central components (game setup, day cycle, interaction, puzzles ...) live here.
  world.create("GameController");

  FacilityPlan plan;
  std::string error;
  if (!loadFacilityPlan(facilityAssetDir(), plan, error)) {
    // Bad plan files must never crash the game: say why and go back to the menu.
    logError("The facility cannot be built: ", error);
    world.loadScene(kMenuScene);
    return;
  }
  // The navmesh is built last, once every obstacle that will carve it stands.
  FacilityBuildOptions facility;
  facility.navMesh = false;
  buildFacility(world, plan, facility);

  // The player wakes where the day cycle wakes them.
  PlayerSpawn spawn{Vec3(3.f, 0.f, 5.f), 0.f};
  if (Object* wake = world.findPath("PlayerOriginalPos")) {
    spawn.feet = wake->transform().position();
    const Vec3 f = wake->transform().forward();
    spawn.yawDegrees = glm::degrees(std::atan2(f.x, f.z));
  }
  buildPlayer(world, spawn);
  buildFacilityUse(world);
  // The ambulance's seat hides like a locker: it must stand before the lockers are wired.
  buildAmbulanceSeat(world);
  buildGameController(world);
  buildKnockDown(world);
  // The arrangement of this game and who has the padlock key, decided when the scene starts.
  buildPresets(world);
  // The pause menu holds the settings the game setup keeps stored.
  buildPauseMenu(world);
  // The enemies wire themselves into the player, the day cycle and the lockers; the doors
  // then learn which enemies may open them.
  buildDorvah(world);
  // Before Grandpa, who dances only while Nosferatu sleeps.
  buildNosferatu(world);
  buildGrandpa(world);
  buildPellira(world);
  buildChild(world);
  buildYsmera(world);
  buildShotgun(world);
  buildSyringeGun(world);
  buildCosmicGun(world);
  linkFacilityUse(world);
  linkPresets(world);
  PuzzlesManager& puzzles = buildPuzzles(world);
  buildEndings(world, puzzles);
  // The first escape's coins and completion key.
  buildRewards(world);
  buildElevator(world);
  // The music follows the hunt; the Timed mode and the escapes fade it.
  buildChaseMusic(world);
  // The countdown, the generator and its waypoint, reached typed by the puzzles and the ray.
  buildTimedMode(world);
  // The store's bought looks on the torch, the steps and the picture.
  buildGameLooks(world);
  // Sensors, the gas zone's way out and the recovery of fallen things, on the finished scene.
  buildHazards(world);
  // What the sounds say, on screen, for a player who cannot hear them.
  buildCaptions(world);
  buildFacilityNavMesh(world, plan);
}

}  // namespace lk
