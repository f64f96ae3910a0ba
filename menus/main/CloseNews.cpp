#include "menus/main/CloseNews.h"

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "setup/StoredKeys.h"

namespace lk {

void CloseNews::Close() {
  keys::NewsData.set(1);
  world().destroy(object());
}

void CloseNews::inspect(Inspector& in) { in.op("Close", [this] { Close(); }); }

}  // namespace lk
