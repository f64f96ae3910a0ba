// The facility's paints: the colours its props, doors and items are made of.
#pragma once

#include "platform/core/Math.h"

namespace lk {

// Colour swatches for the models.
namespace colour {
inline const Vec4 brass{0.78f, 0.62f, 0.25f, 1.f}, gold{0.95f, 0.78f, 0.2f, 1.f}, steel{0.62f, 0.64f, 0.66f, 1.f},
    darkSteel{0.3f, 0.31f, 0.33f, 1.f}, black{0.06f, 0.06f, 0.07f, 1.f}, red{0.75f, 0.08f, 0.06f, 1.f},
    blue{0.1f, 0.25f, 0.8f, 1.f}, green{0.15f, 0.55f, 0.2f, 1.f}, white{0.9f, 0.9f, 0.88f, 1.f},
    wood{0.45f, 0.28f, 0.14f, 1.f}, rust{0.55f, 0.2f, 0.1f, 1.f}, yellow{0.9f, 0.75f, 0.1f, 1.f},
    purple{0.3f, 0.12f, 0.4f, 1.f}, glass{0.55f, 0.9f, 0.6f, 1.f}, rubber{0.1f, 0.1f, 0.1f, 1.f};
}

}  // namespace lk
