// The menu's outside links: the community's Discord, the video channel, the game's store page
// (settings of the build) and the news link the player account delivers.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class Links : public Behaviour<Links> {
 public:
  void Start() override;
  void Update() override;
  void inspect(Inspector& in) override;

  void Discord();
  void Youtube();
  void Kestora();
  void OpenUnknownURL();

  std::string URL;  // the news link; empty until the account has one
  std::string DiscordURL, YoutubeURL, KestoraURL;

 private:
  ObjectRef Playfab;  // the object "Playfab" with the account component
};

}  // namespace lk
