// The account on the menu scene: the account component and the player report on the
// "Playfab" object, the name with its badges, the balance and the version on the main panel,
// the news panels' templates, the no-connection panel and the debug console for developers.
#pragma once

namespace lk {

class World;

void buildAccount(World& world);

}  // namespace lk
