/*
 * Start hands the object to the world's delayed destroy, so no countdown is kept here.
 */
#include "facility/interaction/DestroyTarget.h"

#include "platform/core/Inspector.h"
#include "platform/core/World.h"

namespace lk {

void DestroyTarget::Start() { world().destroy(object(), Timer); }

void DestroyTarget::inspect(Inspector& in) { in.field("Timer", Timer); }

}  // namespace lk
