/*
 * Lays out the store on a panel that the menu has already made, and wires the result to a
 * StoreItems component. The panel's existing balance label and back button are moved to make room,
 * then one cell is built for each catalogue item. What StoreItems needs from a cell goes into
 * parallel vectors, where position i in each belongs to catalogue item i. Labels and switches
 * start in a neutral state; no purchase is read or written here.
 */
#include "store/items/StoreBuilder.h"

#include <string>

#include "menus/style/MenuStyle.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "store/items/StoreCatalog.h"
#include "store/items/StoreItems.h"
#include "store/items/StoreLoader.h"

namespace lk {
namespace {

constexpr int kColumns = 5;
const Vec2 kCell(330.f, 170.f);   // reference pixels
// Leaves gaps of 20 between columns and 15 between rows; a larger cell needs a larger pitch.
const Vec2 kPitch(350.f, 185.f);  // cell to cell
constexpr float kFirstRowY = 432.f;
const Vec4 kGold{0.95f, 0.78f, 0.3f, 1.f};
const Vec4 kBoughtGreen{0.55f, 0.85f, 0.5f, 1.f};

// The item's picture: a lit disc for what glows (the torch's colour; a beam's disc as wide as
// its cone), a plate of the tint for the rest.
Image& picture(World& w, Object& cell, const store::Item& item) {
  const bool beam = item.look == store::Look::TorchBeam;
  const bool glows = item.look == store::Look::TorchColour || beam;
  // A beam's disc grows with its angle: 62 degrees gives 102 pixels and 30 gives 70, against 96
  // for the other items.
  const float size = beam ? 40.f + item.amount : 96.f;
  Object& o = addUiObject(w, "Picture", cell, menu::centredAt(Vec2(0.f, 0.5f), Vec2(size), Vec2(66.f, 0.f)));
  Vec4 colour = item.colour;
  // Catalogue colours carry the strength used by the look, such as 0.3 for a film, which would
  // leave the picture see-through. The lift below moves each channel a fifth of the way to white:
  // 0.08 becomes 0.08 + 0.92 * 0.2 = 0.264.
  colour.a = 1.f;
  // A film's tint is faint over the game; its plate shows it lifted, or a dark one would vanish.
  if (item.look == store::Look::Film) colour = Vec4(Vec3(colour) + (Vec3(1.f) - Vec3(colour)) * 0.2f, 1.f);
  Image& img = o.add<Image>(colour, glows ? Sprite::Circle : Sprite::Solid);
  img.cornerRadius = 14.f;
  if (item.look == store::Look::Footsteps)
    menu::label(w, "Mark", o, RectTransform::stretch(), "||", 44.f, Vec4(0.1f, 0.1f, 0.12f, 1.f)).bold = true;
  return img;
}

}  // namespace

// Returns null, with nothing created, when the panel or its grid is missing, so the caller has to
// allow for that.
StoreItems* buildStore(World& w) {
  World::BuildScope build(w);
  Object* panel = w.findPath("StoreInterface");
  Object* grid = panel ? panel->child("Items") : nullptr;
  if (!panel || !grid) {
    logError("The store has no panel to sit on (StoreInterface/Items)");
    return nullptr;
  }

  Object& storeObject = w.create("Store");
  // The loader first: it must start before the store fills its arrays.
  StoreLoader& loader = storeObject.add<StoreLoader>();
  StoreItems& store = storeObject.add<StoreItems>();
  store.storeLoader = &loader;
  AudioSource& sound = storeObject.add<AudioSource>(w.service<AudioMixer>().clip("UiClick"));
  // Keeps the click from sounding by itself when the object wakes.
  sound.playOnAwake = false;
  sound.volume = 0.8f;
  store.ButtonSound = &sound;

  if (Object* coins = panel->child("Coins")) {
    // This shift, like the back button's, is relative to where the menu put the element, so a
    // second build on the same panel would move it again.
    coins->get<RectTransform>()->anchoredPosition.y -= 40.f;  // room for the three rows
    store.BalanceText = coins->get<Text>();
    store.BalanceText->color = kGold;
  }
  if (Object* back = panel->child("StoreBackButton")) back->get<RectTransform>()->anchoredPosition.y += 30.f;
  Text& reason = menu::label(w, "StoreReason", *panel, menu::centredAt(Vec2(0.5f, 0.f), Vec2(1400.f, 46.f), Vec2(0.f, 326.f)),
                             "", 30.f, menu::kBlood);
  reason.bold = true;
  // Starts hidden and blank, since there is no refusal to explain yet.
  reason.object().setActive(false);
  store.ReasonText = &reason;

  const auto& items = store::items();
  for (int i = 0; i < store::kItemCount; ++i) {
    const store::Item& item = items[static_cast<size_t>(i)];
    // Object names count from 0, unlike the "Item{n}Bought" keys: the cell "StoreItem0" belongs to
    // "Item1Bought".
    const std::string n = std::to_string(i);
    // Columns are centred on the grid's middle, running from -2 to 2. Item 7 gets column 7 % 5 - 2
    // = 0 and row 7 / 5 = 1, so it sits at x 0, y 432 + 185 = 617.
    const float col = static_cast<float>(i % kColumns) - (kColumns - 1) / 2.f;
    const float row = static_cast<float>(i / kColumns);
    Object& cell = addUiObject(w, "StoreItem" + n, *grid,
                               menu::centredAt(Vec2(0.5f, 0.f), kCell, Vec2(col * kPitch.x, kFirstRowY + row * kPitch.y)));
    Image& back = cell.add<Image>(Vec4(0.05f, 0.05f, 0.06f, 0.92f));
    back.cornerRadius = 16.f;
    picture(w, cell, item);
    const RectTransform right(Vec2(0.f, 0.f), Vec2(132.f, 14.f), Vec2(186.f, 48.f));
    Text& name = menu::label(w, "Name", cell, right, std::string(item.name), 28.f, menu::kPale, TextAnchor::MiddleLeft);
    name.bold = true;

    RectTransform priceRect(Vec2(0.f, 0.f), Vec2(132.f, 62.f), Vec2(186.f, 40.f));
    Text& price = menu::label(w, "StorePrice" + n, cell, priceRect, "", 30.f, kGold, TextAnchor::MiddleLeft);
    Button& buy = menu::button(w, "BuyButton" + n, cell, Vec2(0.f, 0.f), Vec2(170.f, 52.f), "BUY", 30.f);
    // With the pivot at its corner, the button is positioned in the same way as the name and
    // price, and lines up with them at x 132.
    buy.object().get<RectTransform>()->pivot = Vec2(0.f, 0.f);
    buy.object().get<RectTransform>()->anchoredPosition = Vec2(132.f, 108.f);

    Text& bought = menu::label(w, "StoreBought" + n, cell, priceRect, "OWNED", 28.f, kBoughtGreen, TextAnchor::MiddleLeft);
    bought.bold = true;
    // Shares the price's rectangle, so the price and this label must not be shown together.
    bought.object().setActive(false);
    // The switch, shown once bought: on, the item's look is used in the next game.
    Object& select = addUiObject(w, "StoreSelect" + n, cell, RectTransform(Vec2(0.f, 0.f), Vec2(132.f, 106.f), Vec2(186.f, 56.f)));
    Toggle& toggle = addUiObject(w, "ItemSwitch" + n, select, RectTransform(Vec2(0.f, 0.5f), Vec2(0.f), Vec2(52.f)))
                         .add<Toggle>("", false);
    menu::label(w, "Label", select, RectTransform(Vec2(0.f, 0.5f), Vec2(66.f, 0.f), Vec2(120.f, 52.f)), "USE", 28.f,
                menu::kDim, TextAnchor::MiddleLeft);
    // Takes nearly the same place as the buy button, so only one of the two should be visible.
    // Hiding this parent hides the switch and its label together.
    select.setActive(false);

    // Every vector gets exactly one entry per pass. Skipping one for some item would shift all
    // later entries against the other vectors.
    store.itemsInStore.push_back(cell);
    store.itemBuyButtons.push_back(buy.object());
    store.itemSelectButtons.push_back(select);
    store.itemPrices.push_back(price.object());
    store.itemBoughtIcons.push_back(bought.object());
    store.itemToggles.push_back(&toggle);
    store.itemPricesArray.push_back(item.price);
  }
  store.ItemNum = store::kItemCount;
  return &store;
}

}  // namespace lk
