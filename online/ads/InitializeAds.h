// Starts the advertising layer once for the run, with the Android game id.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace lk {

class InitializeAds : public Behaviour<InitializeAds> {
 public:
  void Awake() override;
  void inspect(Inspector& in) override;

  std::string androidGameId, iosGameId;  // iosGameId is held for the scene only
  bool isTesting = true;

 private:
  std::string gameId;
};

}  // namespace lk
