// A bought, switched-on film: a tint over the game's picture, under the HUD. Read once, when
// the game scene starts; the object stays hidden when no film is on.
#pragma once

#include "platform/core/Component.h"

namespace lk {

class FilmLook : public Behaviour<FilmLook> {
 public:
  void Start() override;
  void inspect(Inspector& in) override;

  int FilmItem = -1;  // the item whose tint shows; -1 none
};

}  // namespace lk
