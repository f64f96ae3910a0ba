// The one-time note shown when the player switches the Ysmera ghost off on the options screen;
// once closed it never shows again on this device.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class NoteManager : public Behaviour<NoteManager> {
 public:
  void inspect(Inspector& in) override;

  // Every frame while the options screen's ghost toggle is off.
  void CheckForYsmera();
  // The note's close button.
  void CloseNews();

  ObjectRef YsmeraNote;
};

}  // namespace lk
