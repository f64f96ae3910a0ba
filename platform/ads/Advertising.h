// Our own advertising layer: initialise with a game id, load a unit, show it, each outcome
// reported later on the main thread (at the start of the next frame). The one provider is
// the house card: a full-screen card of the game's own art whose close button appears after
// a short countdown; closing it completes the show. It lives over every scene load.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/World.h"

namespace lk {

struct AdsLoadListener {
  std::function<void(const std::string& unit)> loaded;
  std::function<void(const std::string& unit, const std::string& why)> failed;
};

struct AdsShowListener {
  std::function<void(const std::string& unit, const std::string& why)> failed;
  std::function<void(const std::string& unit)> started, clicked, completed;
};

class Advertising : public Service {
 public:
  explicit Advertising(World& world);

  bool isInitialized() const { return initialized_; }
  bool isSupported() const { return true; }
  void initialize(const std::string& gameId, bool testMode, std::function<void()> completed,
                  std::function<void(const std::string& why)> failed);
  void load(const std::string& unitId, AdsLoadListener listener);
  // Shows a loaded unit; a unit not loaded (or the layer not initialised) fails.
  void show(const std::string& unitId, AdsShowListener listener);

  // What was asked and shown, for tests and scenarios.
  int showRequests() const { return showRequests_; }
  int loadRequests() const { return loadRequests_; }
  int shown() const { return shown_; }
  bool showing() const;
  bool testMode() const { return testMode_; }

  float countdownSeconds = 3.f;  // real seconds before the card can be closed

  // --- used by the card
  void cardClosed(const std::string& unitId, AdsShowListener listener);

 private:
  void later(std::function<void()> call);

  World& world_;
  bool initialized_ = false;
  bool testMode_ = false;
  std::string gameId_;
  std::set<std::string> loaded_;
  std::vector<std::function<void()>> due_;
  int showRequests_ = 0;
  int loadRequests_ = 0;
  int shown_ = 0;
  ObjectRef card_;
};

// The card on screen: counts down on real time (a paused game must not hold it), then offers
// its close button.
class AdCard : public Behaviour<AdCard> {
 public:
  void Update() override;
  void inspect(Inspector& in) override;
  void Close();

  float secondsLeft = 3.f;
  std::string unitId;
  AdsShowListener listener;
  ObjectRef closeButton, countdownText;
  bool closed = false;
};

}  // namespace lk
