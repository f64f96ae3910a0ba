// The scenario command of the online layer:
//   online-settle [SECONDS]   runs frames until no request is out (at most SECONDS real
//                             seconds, 15 unless given; failed when they run out)
#pragma once

namespace lk {

void registerNetCommands();

}  // namespace lk
