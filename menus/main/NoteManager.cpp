/*
 * Shows or hides the ghost note from one stored flag: CheckForYsmera shows it while the flag is 0,
 * and CloseNews sets the flag to 1.
 */
#include "menus/main/NoteManager.h"

#include "platform/core/Object.h"
#include "setup/StoredKeys.h"

namespace lk {

void NoteManager::CheckForYsmera() {
  if (YsmeraNote) YsmeraNote->setActive(keys::YSNote.get() == 0);
}

void NoteManager::CloseNews() {
  keys::YSNote.set(1);
  if (YsmeraNote) YsmeraNote->setActive(false);
}

void NoteManager::inspect(Inspector& in) {
  in.field("YsmeraNote", YsmeraNote);
  in.op("CheckForYsmera", [this] { CheckForYsmera(); });
  in.op("CloseNews", [this] { CloseNews(); });
}

}  // namespace lk
