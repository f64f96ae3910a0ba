/*
 * Writes the frame rate target once, in Awake.
 */
#include "player/TargetFps.h"

#include "platform/core/World.h"
#include "platform/render/RenderSettings.h"

namespace lk {

void TargetFps::Awake() { world().service<QualitySettings>().targetFrameRate = 120; }

}  // namespace lk
