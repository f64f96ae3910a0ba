// The endings' sets and shots, scene content for the puzzle manager's cutscenes: the train's
// car and the shot of it leaving, the door escape's shot of the main door rising on the night,
// and the ambulance ending's road away from the facility. Creates and wires; no behaviour.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/SceneKit.h"

namespace lk {

class Material;
class Object;
class PuzzlesManager;
class Transform;
class World;

// A material of its own: a kind in a colour.
std::shared_ptr<Material> tinted(MaterialKind kind, const Vec4& color);

// Builds the car around the train's floor (in the train's frame, at the platform); returns
// the direction from the car towards the platform, found from the platform's doors.
Vec3 buildTrainCar(World& world, Object& train, const std::vector<Object*>& platformDoors);
// "TrainEscapeCam", inactive: a camera on the platform's far end watching the car pull out.
Object& buildTrainEscapeShot(World& world, const Transform& train, const Vec3& platform);
// "DoorEscapeCam", inactive, with its music: switching it on raises the main door.
Object& buildDoorEscapeShot(World& world, Object* mainDoor);
// The ambulance ending's set, ambulance, camera, watchers, words and timeline, wired into `pm`.
void buildAmbulanceEnding(World& world, PuzzlesManager& pm);

}  // namespace lk
