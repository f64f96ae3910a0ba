/*
 * Opens outside pages through the system service, with the news address taken from the player
 * account.
 */
#include "menus/main/Links.h"

#include "online/AccountModel.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/system/System.h"

namespace lk {

void Links::Start() {
  // Found by the name the menu builder gives it.
  Playfab = world().find("Playfab");
  world().service<Input>().setCursorLocked(false);
}

void Links::Update() {
  if (!Playfab) return;
  // Copied each frame while logged in, so a changed news address is picked up; after a logout the
  // last one stays.
  if (auto* account = Playfab->get<AccountModel>(); account && account->LoggedIn) URL = account->newsURL;
}

void Links::Discord() { world().service<System>().openUrl(DiscordURL); }
void Links::Youtube() { world().service<System>().openUrl(YoutubeURL); }
void Links::Kestora() { world().service<System>().openUrl(KestoraURL); }

void Links::OpenUnknownURL() {
  // A press before an address has arrived does nothing.
  if (!URL.empty()) world().service<System>().openUrl(URL);
}

void Links::inspect(Inspector& in) {
  in.field("URL", URL);
  in.field("DiscordURL", DiscordURL);
  in.field("YoutubeURL", YoutubeURL);
  in.field("KestoraURL", KestoraURL);
  in.op("Discord", [this] { Discord(); });
  in.op("Youtube", [this] { Youtube(); });
  in.op("Kestora", [this] { Kestora(); });
  in.op("OpenUnknownURL", [this] { OpenUnknownURL(); });
}

}  // namespace lk
