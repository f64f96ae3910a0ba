/*
 * Wires the panel's close button so that a press stores 1 in NewsData and then destroys this
 * panel's object.
 */
#include "menus/main/CloseNews.h"

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/ui/Controls.h"
#include "setup/StoredKeys.h"

namespace lk {

void CloseNews::Start() {
  if (Object* close = object().child("CloseButton"))
    if (Button* b = close->get<Button>()) {
      // The listener keeps a handle and tests it at each press.
      Ref<CloseNews> self(this);
      b->onClick.add([self] {
        if (CloseNews* c = self.get()) c->Close();
      });
    }
}

void CloseNews::Close() {
  keys::NewsData.set(1);
  world().destroy(object());
}

void CloseNews::inspect(Inspector& in) { in.op("Close", [this] { Close(); }); }

}  // namespace lk
