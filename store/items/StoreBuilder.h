// The store in the menu scene: the fifteen items laid out on the menu's store panel
// ("StoreInterface"), the balance and the refusal line, and the "Store" object carrying
// StoreLoader and StoreItems. Runs after the main menu is built.
#pragma once

namespace lk {

class World;
class StoreItems;

StoreItems* buildStore(World& world);

}  // namespace lk
