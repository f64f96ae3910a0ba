#include "store/looks/TorchLook.h"

#include <cmath>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/Light.h"
#include "store/items/StoreCatalog.h"

namespace lk {

void TorchLook::Start() {
  Light* torch = object().get<Light>();
  if (!torch) return;
  ColourItem = store::firstSwitchedOn(store::Look::TorchColour);
  BeamItem = store::firstSwitchedOn(store::Look::TorchBeam);
  if (ColourItem >= 0) torch->color = store::items()[static_cast<size_t>(ColourItem)].colour;
  if (BeamItem >= 0) {
    // The torch's light spread over the cone's area: a wider cone is dimmer, a narrower one
    // brighter, so no beam lights more of the facility than the plain torch.
    const float from = std::tan(glm::radians(torch->spotAngle / 2.f));
    torch->spotAngle = store::items()[static_cast<size_t>(BeamItem)].amount;
    const float to = std::tan(glm::radians(torch->spotAngle / 2.f));
    torch->intensity *= (from * from) / (to * to);
  }
}

void TorchLook::inspect(Inspector& in) {
  in.field("ColourItem", ColourItem);
  in.field("BeamItem", BeamItem);
}

}  // namespace lk
