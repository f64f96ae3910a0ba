/*
 * Records a run's input as text lines stamped with the world's frame count, and plays such a file
 * back to check that it ends in the same state. The recording in progress is one heap object
 * behind a function-local static: start creates it, note appends to it, finish and stop delete it.
 * Playback reads the file into a ReplayFile, then calls begin once, beforeFrame ahead of each
 * world step until it returns false, and finish last. Both sides meet in worldStateHash, which the
 * recorder writes on the end line and the player computes again.
 */
#include "platform/scenario/Replay.h"

#include <charconv>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/nav/NavCommands.h"
#include "platform/scenario/Commands.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/ui/Ui.h"

namespace lk {
namespace {

// The recording in progress. The world is borrowed and must outlive it, because note and finish
// read its frame count. Lines gather in memory and reach the disk only in finish.
struct Recording {
  World* world = nullptr;
  std::ostringstream lines;
  // A depth and not a flag: when Suspends nest, the end of the inner one must not resume noting.
  int suspended = 0;
};

// Hands out the pointer itself by reference, so that start and stop can replace it. Null means
// that nothing is being recorded.
Recording*& current() {
  static Recording* r = nullptr;
  return r;
}

// FNV-1a over the bytes of the state.
struct Hasher {
  std::uint64_t h = 1469598103934665603ull;
  void bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  // Hashes the value as it lies in memory, so T must be a plain type without padding or pointers
  // for equal values to hash alike.
  template <typename T>
  void value(const T& v) { bytes(&v, sizeof v); }
  // The length goes in after the characters to keep neighbouring texts apart: "ab" then "c" would
  // otherwise feed the same bytes as "a" then "bc".
  void text(const std::string& s) { bytes(s.data(), s.size()); value(s.size()); }
};

// The whole text must be digits that fit 64 bits: "12" passes, while "12x", "-1", an empty text
// and an overflow are refused. Use `out` only after true, since "12x" still stores 12 in it.
bool wholeNumber(const std::string& s, std::uint64_t& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool number(const std::string& s, float& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// The exact float, so that a replayed motion is the recorded one bit for bit.
std::string exact(float v) {
  char buf[32];
  // Without a precision, to_chars writes the shortest text that reads back as the same float, so
  // 0.1f becomes "0.1" and `number` restores its exact bits.
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, ec == std::errc() ? p : buf);
}

// Applies one input event; false when it is not one (a scenario line, then).
bool applyInput(World& world, const std::vector<std::string>& w, std::string& error) {
  Input* input = &world.service<Input>();
  float a = 0, b = 0, c = 0;
  // Each branch tests the word count along with the verb, so a short line such as `key W` matches
  // none of them and comes back false, to be looked up as a scenario command.
  const std::string& verb = w[0];
  if (verb == "key" && w.size() == 3) {
    const Key k = keyFromName(w[1]);
    if (k == Key::Unknown) error = "unknown key " + w[1];
    else input->setKey(k, w[2] == "1");
  } else if (verb == "tap" && w.size() == 2) {
    const Key k = keyFromName(w[1]);
    if (k == Key::Unknown) error = "unknown key " + w[1];
    else input->tapKey(k);
  } else if (verb == "mouse" && w.size() == 3 && number(w[1], a) && number(w[2], b)) {
    input->moveMouse(Vec2(a, b));
  } else if (verb == "pointer" && w.size() == 3 && number(w[1], a) && number(w[2], b)) {
    input->setMousePosition(Vec2(a, b));
  } else if (verb == "button" && w.size() == 3) {
    std::uint64_t i = 0;
    // The range is checked before the cast, so that only 0, 1 and 2 become a MouseButton.
    if (!wholeNumber(w[1], i) || i > 2) error = "unknown mouse button " + w[1];
    else input->setMouseButton(static_cast<MouseButton>(i), w[2] == "1");
  } else if (verb == "touch" && w.size() == 5 && number(w[3], a) && number(w[4], b)) {
    std::uint64_t id = 0;
    if (!wholeNumber(w[2], id)) error = "bad finger " + w[2];
    else if (w[1] == "down") input->touchDown(static_cast<std::int64_t>(id), Vec2(a, b));
    else if (w[1] == "move") input->touchMove(static_cast<std::int64_t>(id), Vec2(a, b));
    else if (w[1] == "up") input->touchUp(static_cast<std::int64_t>(id), Vec2(a, b));
    else error = "unknown touch " + w[1];
  } else if (verb == "pad" && w.size() == 3 && w[1] == "connect") {
    input->padConnect(w[2]);
  } else if (verb == "pad" && w.size() == 2 && w[1] == "disconnect") {
    input->padDisconnect();
  } else if (verb == "pad" && w.size() == 3) {
    // `pad tap B` and `pad B 0|1` both have three words; the word "tap" tells them apart and
    // decides which word holds the button.
    const bool tap = w[1] == "tap";
    std::uint64_t i = 0;
    if (!wholeNumber(w[tap ? 2 : 1], i) || i >= static_cast<std::uint64_t>(PadButton::Count)) error = "unknown pad button " + w.back();
    else if (tap) input->tapPadButton(static_cast<PadButton>(i));
    else input->setPadButton(static_cast<PadButton>(i), w[2] == "1");
  } else if (verb == "stick" && w.size() == 4 && (w[1] == "0" || w[1] == "1") && number(w[2], a) && number(w[3], b)) {
    input->setPadStick(w[1] == "0" ? PadStick::Left : PadStick::Right, Vec2(a, b));
  } else if (verb == "release" && w.size() == 1) {
    input->releaseAll();
  } else if (verb == "press" && w.size() == 2) {
    if (!Ui::press(world, w[1], &error)) error = "press " + w[1] + ": " + error;
  } else if (verb == "choose" && w.size() == 3) {
    if (!Ui::choose(world, w[1], w[2], &error)) error = "choose " + w[1] + ": " + error;
  } else if (verb == "move" && w.size() == 4 && number(w[1], a) && number(w[2], b) && number(w[3], c)) {
    walkBodyBy(world, Vec3(a, b, c));
  } else {
    return false;
  }
  // True says that the event was recognised, not that it worked: a bad key name also ends here,
  // with `error` set.
  return true;
}

}  // namespace

// The hash depends on order, so two runs match only if world.objects() lists the same objects in
// the same sequence. Floats are hashed by their bits, with no tolerance for a tiny drift.
std::uint64_t worldStateHash(const World& world) {
  Hasher h;
  h.value(world.sceneIndex());
  h.value(world.time().sceneTime);
  for (const Object* o : world.objects()) {
    // Objects already destroyed but still listed do not count as part of the state.
    if (o->destroyed()) continue;
    h.text(o->path());
    h.value(o->activeInHierarchy());
    const Vec3 p = o->transform().position();
    const Quat q = o->transform().rotation();
    h.value(p);
    h.value(q);
  }
  return h.h;
}

void ReplayRecorder::start(World& world, std::uint64_t seed, bool touch) {
  // A recording still in progress is dropped unwritten; delete does nothing when there is none.
  delete current();
  current() = new Recording;
  current()->world = &world;
  current()->lines << "lockdown-replay 1\nseed " << seed << "\ntouch " << (touch ? 1 : 0) << "\nscene "
                   << world.sceneIndex() << "\n";
}

bool ReplayRecorder::recording() { return current() != nullptr; }

void ReplayRecorder::note(const std::string& event) {
  Recording* r = current();
  if (!r || r->suspended > 0) return;
  // The stamp is the frame count at the time of the event. beforeFrame applies the event when the
  // played world shows the same count, ahead of that step.
  r->lines << r->world->time().frameCount << " " << event << "\n";
}

bool ReplayRecorder::finish(const std::string& path, std::string& error) {
  Recording* r = current();
  if (!r) {
    error = "nothing was recorded";
    return false;
  }
  std::ofstream out(path);
  // The frame count is written before std::hex, so it stays decimal and only the hash is
  // hexadecimal, as readReplay expects.
  out << r->lines.str() << "end " << r->world->time().frameCount << " " << std::hex << worldStateHash(*r->world)
      << "\n";
  // The recording ends here whether or not the file could be written, so finish cannot be tried
  // again with another path.
  stop();
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

void ReplayRecorder::stop() {
  delete current();
  current() = nullptr;
}

ReplayRecorder::Suspend::Suspend() {
  // The depth is kept in the recording itself, so start, finish and stop belong outside the
  // lifetime of a Suspend.
  if (current()) ++current()->suspended;
}
ReplayRecorder::Suspend::~Suspend() {
  if (current()) --current()->suspended;
}

// Movement of the walk that a scenario's walkto makes is noted where it is applied.
std::string replayMoveEvent(const Vec3& d) { return "move " + exact(d.x) + " " + exact(d.y) + " " + exact(d.z); }

bool readReplay(const std::string& path, ReplayFile& out, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot read the replay";
    return false;
  }
  std::string line;
  int number = 0;
  bool ended = false;
  // Returns false so that a caller can report and leave in one statement. The captured line number
  // is the one being read.
  auto bad = [&](const std::string& why) {
    error = path + ":" + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    std::vector<std::string> w;
    std::string e;
    if (!splitScenarioLine(line, w, e)) return bad(e);
    if (w.empty()) continue;
    if (number == 1) {
      if (w.size() != 2 || w[0] != "lockdown-replay" || w[1] != "1") return bad("not a replay file (lockdown-replay 1)");
      continue;
    }
    if (ended) return bad("a line after the end");
    std::uint64_t v = 0;
    if (w[0] == "seed" && w.size() == 2 && wholeNumber(w[1], v)) {
      out.seed = v;
    } else if (w[0] == "touch" && w.size() == 2) {
      out.touch = w[1] == "1";
    } else if (w[0] == "scene" && w.size() == 2 && wholeNumber(w[1], v) && v < 16) {
      out.scene = static_cast<int>(v);
    } else if (w[0] == "end" && w.size() == 3 && wholeNumber(w[1], out.endFrame)) {
      auto [p, ec] = std::from_chars(w[2].data(), w[2].data() + w[2].size(), out.endHash, 16);
      if (ec != std::errc() || p != w[2].data() + w[2].size()) return bad("bad end hash");
      ended = true;
    } else if (w.size() >= 2 && wholeNumber(w[0], v)) {
      // beforeFrame walks the events once from front to back, so they must be in frame order.
      // Equal frames are fine and keep their file order.
      if (!out.events.empty() && v < out.events.back().frame) return bad("frames run backwards");
      // `12 key W 1` becomes frame 12 with the words key, W and 1. The branch asks for two words,
      // so an event has at least one and applyInput may read w[0].
      out.events.push_back({v, std::vector<std::string>(w.begin() + 1, w.end())});
    } else {
      return bad("unknown line");
    }
  }
  if (!ended) return bad("the replay has no end line (cut short?)");
  return true;
}

// Keeps references only: the world, the replay and the stream must outlive the player.
ReplayPlayer::ReplayPlayer(World& world, const ReplayFile& replay, std::ostream& out)
    : world_(world), replay_(replay), out_(out) {}

void ReplayPlayer::begin() {
  world_.loadScene(replay_.scene);
  world_.applyPendingSceneLoad();
}

bool ReplayPlayer::beforeFrame() {
  const std::uint64_t frame = world_.time().frameCount;
  // With endFrame 3 this lets the counts 0, 1 and 2 through and stops at 3.
  if (frame >= replay_.endFrame) return false;
  // Commands get a runFrames that does nothing, because the caller alone steps the world; a
  // command that advanced it would shift the later events.
  ScenarioContext ctx{world_, [](int) {}, 1.f / 60.f};
  // `next_` persists between calls, so an event is applied once. An event stamped earlier than the
  // current frame is still applied, not skipped.
  for (; next_ < replay_.events.size() && replay_.events[next_].frame <= frame; ++next_) {
    const auto& w = replay_.events[next_].words;
    std::string error;
    if (!applyInput(world_, w, error)) {
      if (const CommandFn* fn = ScenarioCommands::find(w[0])) {
        CommandResult r = (*fn)(ctx, w);
        if (r.status != CommandResult::Status::Ok) error = r.message;
      } else {
        error = "unknown event " + w[0];
      }
    }
    // A failed event is reported and playback goes on; whether it mattered shows in the final
    // hash.
    if (!error.empty()) out_ << "replay: frame " << replay_.events[next_].frame << ": " << error << "\n";
  }
  return true;
}

bool ReplayPlayer::atEnd() const { return world_.time().frameCount >= replay_.endFrame; }

int ReplayPlayer::finish() {
  const std::uint64_t hash = worldStateHash(world_);
  // The frame count must match too, so calling finish before the last recorded frame reports a
  // difference.
  if (world_.time().frameCount == replay_.endFrame && hash == replay_.endHash) {
    out_ << "replay: " << replay_.endFrame << " frames, the end state matches the recording\n";
    return 0;
  }
  out_ << "replay: frame " << world_.time().frameCount << " of " << replay_.endFrame
       << ", the end state differs from the recording (scene " << world_.sceneIndex() << ", hash " << std::hex << hash
       << " instead of " << replay_.endHash << std::dec << ")\n";
  return 1;
}

int playReplay(World& world, const ReplayFile& replay, std::ostream& out) {
  ReplayPlayer player(world, replay, out);
  player.begin();
  while (player.beforeFrame()) world.step(1.f / 60.f);
  return player.finish();
}

}  // namespace lk
