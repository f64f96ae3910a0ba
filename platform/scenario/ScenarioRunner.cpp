/*
 * Reads scenario scripts, checks them in full and then runs them line by line against a World.
 * load and loadFile turn text into `lines_`, splicing in includes and testing each command's name
 * and argument shape, so the command functions can index their words without checking counts. run
 * then executes the lines in order and stops at the first that does not hold. The core commands
 * must be registered before loading, because an unknown name is refused there. execute also notes
 * the lines that act directly on the game for the replay recorder, and writeDump saves the scene
 * as JSON.
 */
#include "platform/scenario/ScenarioRunner.h"

#include <charconv>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <unordered_set>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/scenario/FieldPath.h"
#include "platform/scenario/Replay.h"

namespace lk {

// Splits at spaces, tabs and carriage returns, so files with Windows line ends work. `poke "Door
// 1:Lock.open" = true # note` gives poke, Door 1:Lock.open, = and true. A blank or comment line
// gives no words and still returns true. readReplay uses the same splitter.
bool splitScenarioLine(const std::string& line, std::vector<std::string>& words, std::string& error) {
  words.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // Reached only at the start of a word, so `a#b` stays one word and a # inside quotes is kept.
    if (c == '#') break;
    if (c == '"') {
      auto close = line.find('"', i + 1);
      if (close == std::string::npos) {
        error = "unterminated quote";
        return false;
      }
      // Quotes keep spaces and can make an empty word from "". There is no escape, so a quoted
      // word cannot contain a quote.
      words.push_back(line.substr(i + 1, close - i - 1));
      i = close + 1;
      continue;
    }
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    words.push_back(line.substr(i, j - i));
    i = j;
  }
  return true;
}

ScenarioRunner::ScenarioRunner(World& world, std::ostream& out) : world_(world), out_(out) {}

namespace {

// The words true and false count as 1 and 0, so that a Bool field can be expected by name.
// Otherwise the whole text must be one finite number; "3x", "inf" and "nan" are refused.
bool parseNumber(const std::string& text, double& out) {
  if (text == "true") {
    out = 1;
    return true;
  }
  if (text == "false") {
    out = 0;
    return true;
  }
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

const char* kOps[] = {"==", "!=", "<", "<=", ">", ">=", "~="};
bool knownOp(const std::string& op) {
  for (const char* o : kOps)
    if (op == o) return true;
  return false;
}

// Why `text` cannot be stored under `key`, or empty when it can.
std::string prefValueError(const std::string& key, const std::string& text) {
  auto type = Prefs::keyType(key);
  if (!type) return "\"" + key + "\" is not a stored key";
  double v;
  if (*type == Prefs::Type::Int) {
    int i;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), i);
    // from_chars refuses overflow and trailing text. cmdPref depends on that, since std::stoi
    // would throw on a number too large for an int.
    if (ec != std::errc() || ptr != text.data() + text.size()) return key + " takes a whole number, not \"" + text + "\"";
  } else if (*type == Prefs::Type::Float && !parseNumber(text, v)) {
    return key + " takes a number, not \"" + text + "\"";
  }
  return {};
}

// The longest `wait`: a day of game time. Longer is a typing mistake, not a test.
constexpr double kMaxWaitSeconds = 86400;

// Takes a minus sign, unlike its namesake for replays, so callers that need a positive number test
// for it themselves.
bool wholeNumber(const std::string& text, int& out) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
}

std::string fieldPathError(const std::string& text) {
  FieldPath path;
  std::string error;
  return parseFieldPath(text, path, error) ? std::string() : error;
}

// The argument shapes of the built-in commands, checked before anything runs.
std::string prefShape(const std::vector<std::string>& w) {
  return w.size() == 3 ? prefValueError(w[1], w[2]) : "usage: pref KEY VALUE";
}

std::string sceneShape(const std::vector<std::string>& w) {
  int index;
  // Only the form is judged here; whether the scene exists is asked of the world when the line
  // runs.
  if (w.size() != 2 || !wholeNumber(w[1], index) || index < 0) return "usage: scene INDEX (a whole number)";
  return {};
}

std::string waitShape(const std::vector<std::string>& w) {
  double seconds;
  // The upper bound also keeps the frame count within an int: 86400 seconds at 60 frames each make
  // 5184000.
  if (w.size() != 2 || !parseNumber(w[1], seconds) || seconds < 0 || seconds > kMaxWaitSeconds)
    return "usage: wait SECONDS (0 to 86400)";
  return {};
}

std::string pokeShape(const std::vector<std::string>& w) {
  if (w.size() != 4 || w[2] != "=") return "usage: poke Object:Component.field = VALUE";
  return fieldPathError(w[1]);
}

std::string callShape(const std::vector<std::string>& w) {
  if (w.size() != 2) return "usage: call Object:Component.Operation";
  return fieldPathError(w[1]);
}

std::string dumpShape(const std::vector<std::string>& w) {
  return w.size() >= 2 ? "" : "usage: dump FILE.json [OBJECT...]";
}

// The forms are told apart by word count first and then by w[1]. `expect pref KEY OP` without a
// value has four words, but w[1] rules out the field form, so it ends at the usage text.
std::string expectShape(const std::vector<std::string>& w) {
  if (w.size() == 3 && (w[1] == "exists" || w[1] == "missing")) return {};
  if (w.size() == 4 && w[1] == "scene") return knownOp(w[2]) ? "" : "unknown comparison " + w[2];
  if (w.size() == 4 && w[1] != "pref") {
    if (!knownOp(w[2])) return "unknown comparison " + w[2];
    return fieldPathError(w[1]);
  }
  if (w.size() == 5 && w[1] == "pref") {
    if (!Prefs::keyType(w[2])) return "\"" + w[2] + "\" is not a stored key";
    return knownOp(w[3]) ? "" : "unknown comparison " + w[3];
  }
  return "usage: expect Object:Component.field OP VALUE | expect scene OP N | expect pref KEY OP VALUE | "
         "expect exists NAME | expect missing NAME";
}

// Compares an actual value with the expected text; numbers compare as numbers.
bool compare(const InspectedValue& actual, const std::string& op, const std::string& expected, std::string& error) {
  double want;
  // Kinds that carry their value in `number`. If the expected text is no number, even these are
  // compared as text further down.
  bool numericActual = actual.kind == InspectedValue::Kind::Bool || actual.kind == InspectedValue::Kind::Int ||
                       actual.kind == InspectedValue::Kind::Float || actual.kind == InspectedValue::Kind::List;
  if (numericActual && parseNumber(expected, want)) {
    double have = actual.number;
    // The tolerance is relative above 1 and absolute below: expecting 1000 allows 0.001, expecting
    // 0.5 allows 0.000001. It lets a stored 0.1f, which is about 0.0000000015 off as a double,
    // equal 0.1. The ordering operators have no tolerance.
    if (op == "==") return have == want || std::abs(have - want) <= 1e-6 * std::max(1.0, std::abs(want));
    if (op == "!=") return !(std::abs(have - want) <= 1e-6 * std::max(1.0, std::abs(want)));
    if (op == "<") return have < want;
    if (op == "<=") return have <= want;
    if (op == ">") return have > want;
    if (op == ">=") return have >= want;
    // A looser equality with a fixed margin: 2.995 passes for 3, 2.98 does not.
    if (op == "~=") return std::abs(have - want) <= 0.01;
  }
  if (op == "==") return actual.text == expected;
  if (op == "!=") return actual.text != expected;
  // Ordering has no meaning for text, so this sets `error`, while a plain mismatch leaves it
  // empty; expectResult chooses its message by that.
  error = "cannot compare \"" + actual.text + "\" with " + op + " " + expected;
  return false;
}

// Wraps a plain number so that scenes and preferences go through the same compare as inspected
// fields. The text serves messages and comparison with a word that is not a number.
InspectedValue numberValue(double v, InspectedValue::Kind kind = InspectedValue::Kind::Int) {
  InspectedValue out;
  out.kind = kind;
  out.number = v;
  std::ostringstream s;
  s << v;
  out.text = s.str();
  return out;
}

CommandResult expectResult(const InspectedValue& actual, const std::string& op, const std::string& expected) {
  std::string error;
  if (compare(actual, op, expected, error)) return CommandResult::ok();
  if (!error.empty()) return CommandResult::failed(error);
  return CommandResult::failed("expected " + op + " " + expected + ", actual " + actual.text);
}

// A stored preference as the key table types it.
InspectedValue prefValue(const std::string& key) {
  auto type = Prefs::keyType(key);
  const Prefs& p = Prefs::current();
  InspectedValue out;
  // `type` is an optional, and an empty one equals none of the types. expectShape has already
  // refused keys without a type.
  if (type == Prefs::Type::String) {
    out.kind = InspectedValue::Kind::String;
    out.text = p.getString(key);
    return out;
  }
  if (type == Prefs::Type::Float) return numberValue(p.getFloat(key), InspectedValue::Kind::Float);
  return numberValue(p.getInt(key));
}

CommandResult cmdPref(ScenarioContext&, const std::vector<std::string>& w) {
  Prefs& p = Prefs::current();
  double v = 0;
  // Dereferences the type and converts the text without checks of its own; prefShape has vetted
  // both while loading.
  switch (*Prefs::keyType(w[1])) {
    case Prefs::Type::Int: p.setInt(w[1], std::stoi(w[2])); break;
    case Prefs::Type::Float:
      parseNumber(w[2], v);
      p.setFloat(w[1], static_cast<float>(v));
      break;
    case Prefs::Type::String: p.setString(w[1], w[2]); break;
  }
  return CommandResult::ok();
}

CommandResult cmdScene(ScenarioContext& ctx, const std::vector<std::string>& w) {
  int index = 0;
  wholeNumber(w[1], index);
  if (!ctx.world.hasScene(index)) return CommandResult::failed("there is no scene " + w[1]);
  ctx.world.loadScene(index);
  // Carries out the load at once, so that the next line already finds the new scene.
  ctx.world.applyPendingSceneLoad();
  return CommandResult::ok();
}

CommandResult cmdWait(ScenarioContext& ctx, const std::vector<std::string>& w) {
  double seconds = 0;
  parseNumber(w[1], seconds);
  // Rounding is needed because 1/60 as a float is slightly too large: half a second comes to
  // 29.9999984 frames, which truncation would make 29 instead of 30. A wait shorter than half a
  // frame runs none.
  ctx.runFrames(static_cast<int>(std::lround(seconds / ctx.frameSeconds)));
  return CommandResult::ok();
}

CommandResult cmdExpect(ScenarioContext& ctx, const std::vector<std::string>& w) {
  if (w[1] == "exists" || w[1] == "missing") {
    // A path names one object; a plain name looks for any active object of that name.
    bool there;
    if (w[2].find('/') != std::string::npos) {
      Object* o = ctx.world.findPath(w[2]);
      // The path may lead to an inactive object, which counts as missing here.
      there = o && o->activeInHierarchy();
    } else {
      there = ctx.world.find(w[2]) != nullptr;
    }
    // One test for both forms: `exists` holds when the object is there, `missing` when it is not.
    if (there == (w[1] == "exists")) return CommandResult::ok();
    return CommandResult::failed(there ? "an active " + w[2] + " exists" : "no active object named " + w[2]);
  }
  if (w[1] == "pref") return expectResult(prefValue(w[2]), w[3], w[4]);
  if (w[1] == "scene") return expectResult(numberValue(ctx.world.sceneIndex()), w[2], w[3]);
  FieldPath path;
  std::string error;
  if (!parseFieldPath(w[1], path, error)) return CommandResult::malformed(error);
  InspectedValue actual;
  // A path that leads nowhere fails the line whatever the operator, so `!=` does not pass just
  // because the object is absent.
  if (!readFieldPath(ctx.world, path, actual, error)) return CommandResult::failed(error);
  return expectResult(actual, w[2], w[3]);
}

CommandResult cmdPoke(ScenarioContext& ctx, const std::vector<std::string>& w) {
  FieldPath path;
  std::string error;
  // A bad path is malformed, while a good one that finds nothing has failed; run turns the two
  // into different exit codes.
  if (!parseFieldPath(w[1], path, error)) return CommandResult::malformed(error);
  Component* c = resolveComponent(ctx.world, path, error);
  if (!c) return CommandResult::failed(error);
  // w[3] is the value, because pokeShape has fixed w[2] as the equals sign.
  if (!writeField(*c, path.member, w[3], error)) return CommandResult::failed(error);
  return CommandResult::ok();
}

CommandResult cmdCall(ScenarioContext& ctx, const std::vector<std::string>& w) {
  FieldPath path;
  std::string error;
  if (!parseFieldPath(w[1], path, error)) return CommandResult::malformed(error);
  Component* c = resolveComponent(ctx.world, path, error);
  if (!c) return CommandResult::failed(error);
  if (!callOp(*c, path.member))
    return CommandResult::failed(std::string(c->typeName()) + " has no operation " + path.member);
  return CommandResult::ok();
}

CommandResult cmdExpectLog(ScenarioContext&, const std::vector<std::string>& w) {
  if (Log::contains(w[1])) return CommandResult::ok();
  return CommandResult::failed("no log line contains \"" + w[1] + "\"");
}

CommandResult cmdDump(ScenarioContext& ctx, const std::vector<std::string>& w) {
  std::string error;
  // Words from the third on name the roots. dumpShape guarantees at least two words, so the range
  // is valid and may be empty, which means the whole scene.
  const std::vector<std::string> roots(w.begin() + 2, w.end());
  if (!ScenarioRunner::writeDump(ctx.world, w[1], error, roots)) return CommandResult::failed(error);
  return CommandResult::ok();
}

}  // namespace

// Ties each command to the check that load applies to its words. The functions index `w` on the
// strength of that check, so a change to a command's arguments must be made in both.
void registerCoreCommands() {
  ScenarioCommands::add("pref", cmdPref, prefShape);
  ScenarioCommands::add("scene", cmdScene, sceneShape);
  ScenarioCommands::add("wait", cmdWait, waitShape);
  ScenarioCommands::add("expect", cmdExpect, expectShape);
  ScenarioCommands::add("poke", cmdPoke, pokeShape);
  ScenarioCommands::add("call", cmdCall, callShape);
  ScenarioCommands::add("expect-log", cmdExpectLog, fixedShape(2, "expect-log \"TEXT\""));
  ScenarioCommands::add("dump", cmdDump, dumpShape);
}

// Starts afresh, so one runner can load several scripts in turn. After false, `lines_` may still
// hold the lines that passed, so call run only after true.
bool ScenarioRunner::load(const std::string& text, const std::string& sourceName) {
  source_ = sourceName;
  lines_.clear();
  tooLong_ = false;
  std::vector<std::string> including{sourceName};
  return loadLines(text, sourceName, including);
}

bool ScenarioRunner::loadFile(const std::string& path) {
  std::string text, error;
  if (!readScript(path, text, error)) {
    out_ << path << ": " << error << "\n";
    return false;
  }
  return load(text, path);
}

bool ScenarioRunner::readScript(const std::string& path, std::string& text, std::string& error) {
  std::error_code ec;
  // Asked first for a clearer message; the error_code overload keeps a file system error from
  // throwing.
  if (std::filesystem::is_directory(path, ec)) {
    error = "is a folder, not a script";
    return false;
  }
  // Binary mode keeps the bytes as they are; splitScenarioLine treats a carriage return as a
  // space.
  std::ifstream in(path, std::ios::binary);
  if (path.empty() || !in) {
    error = "cannot read the script";
    return false;
  }
  // Read in pieces up to a limit: a device such as /dev/zero never ends.
  text.clear();
  char piece[65536];
  // The last read comes up short and fails, yet gcount still tells how much arrived. If the limit
  // allows it, 70000 bytes come as 65536 and then 4464; testing read alone would lose the second
  // piece.
  while (in.read(piece, sizeof piece) || in.gcount() > 0) {
    text.append(piece, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxScriptBytes) {
      error = "is longer than " + std::to_string(kMaxScriptBytes) + " bytes";
      return false;
    }
  }
  // The loop always ends with a failed read, so only `bad` tells a real read error from the end of
  // the file.
  if (in.bad()) {
    error = "cannot read the script";
    return false;
  }
  return true;
}

// `include FILE` splices another script in place, named relative to the including one, so
// long walks shared by several tests are written once. Checked like the rest before anything
// runs; a file including itself (directly or not), includes nested deeper than
// kMaxIncludeDepth or a script longer than kMaxLines in all are malformed.
bool ScenarioRunner::loadLines(const std::string& text, const std::string& sourceName,
                               std::vector<std::string>& including) {
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  bool ok = true;
  // Reports the line and lets the loop go on, so that one load shows the other malformed lines
  // too.
  auto refuse = [&](const std::string& why) {
    out_ << sourceName << ":" << number << ": malformed: " << why << "\n  " << raw << "\n";
    ok = false;
  };
  while (std::getline(in, raw)) {
    ++number;
    ScenarioLine line{sourceName, number, raw, {}};
    std::string error;
    if (!splitScenarioLine(raw, line.words, error)) {
      refuse(error);
      continue;
    }
    if (line.words.empty()) continue;
    if (line.words[0] == "include") {
      if (line.words.size() != 2) {
        refuse("usage: include FILE");
        continue;
      }
      // `../common/walk` included from tests/door/open gives tests/common/walk once normalised. An
      // absolute name replaces the parent folder.
      std::filesystem::path target = std::filesystem::path(sourceName).parent_path() / line.words[1];
      // Normalising lets different spellings of one path match in the loop check. It works on the
      // text alone and does not follow links.
      std::string key = target.lexically_normal().string();
      std::string body, why;
      // `including` holds the files now open, from the outermost to this one, not all files seen.
      // Two includes of one file side by side are therefore allowed.
      if (std::find(including.begin(), including.end(), key) != including.end()) {
        refuse("include loops back to " + key);
      } else if (including.size() >= kMaxIncludeDepth) {
        refuse("includes nest deeper than " + std::to_string(kMaxIncludeDepth));
      } else if (!readScript(key, body, why)) {
        refuse(key + " " + why);
      } else {
        including.push_back(key);
        if (!loadLines(body, key, including)) ok = false;
        including.pop_back();
        // Running past the line limit ends every level of the recursion, where other errors only
        // mark the load as failed.
        if (tooLong_) return false;
      }
      continue;
    }
    if (!ScenarioCommands::find(line.words[0])) {
      refuse("unknown command \"" + line.words[0] + "\"");
      continue;
    }
    std::string shape = ScenarioCommands::shapeError(line.words);
    if (!shape.empty()) {
      refuse(shape);
      continue;
    }
    // Counts lines kept from all files together; blank lines, comments and the include lines
    // themselves do not add to it.
    if (lines_.size() >= kMaxLines) {
      // Included files may multiply far past this: stop reading at once.
      refuse("the script runs past " + std::to_string(kMaxLines) + " lines");
      tooLong_ = true;
      return false;
    }
    lines_.push_back(std::move(line));
  }
  return ok;
}

void ScenarioRunner::runFrames(int frames) {
  for (int i = 0; i < frames; ++i) world_.step(1.f / 60.f);
}

CommandResult ScenarioRunner::execute(const ScenarioLine& line) {
  ScenarioContext ctx{world_, [this](int frames) { runFrames(frames); }, 1.f / 60.f};
  // Lines that act on the game directly are replayed as they are; what they cause below
  // (a click's button press) is not noted twice.
  static const std::unordered_set<std::string> kDirect{"pref", "scene", "poke", "call", "face", "goto", "click"};
  if (kDirect.count(line.words[0])) {
    std::string event;
    // Quoting each word lets readReplay split the event into the same words again, even where one
    // contains spaces.
    for (const std::string& w : line.words) event += (event.empty() ? "\"" : " \"") + w + "\"";
    // Must come before the Suspend, which would make the recorder ignore this event as well.
    ReplayRecorder::note(event);
    // Lives until the command has returned, so whatever the command causes goes unnoted.
    ReplayRecorder::Suspend inner;
    return (*ScenarioCommands::find(line.words[0]))(ctx, line.words);
  }
  return (*ScenarioCommands::find(line.words[0]))(ctx, line.words);
}

// Stops at the first line that does not hold, since later ones build on the state it should have
// left. Returns 0 when all held, 1 for a failed line and 2 for one found malformed while running.
// An empty script holds.
int ScenarioRunner::run() {
  for (const auto& line : lines_) {
    CommandResult r = execute(line);
    if (r.status == CommandResult::Status::Ok) continue;
    bool malformed = r.status == CommandResult::Status::Malformed;
    out_ << line.source << ":" << line.number << ": " << (malformed ? "malformed: " : "failed: ") << r.message << "\n  "
         << line.text << "\n";
    return malformed ? 2 : 1;
  }
  out_ << source_ << ": " << lines_.size() << " lines, all held\n";
  return 0;
}

namespace {
nlohmann::json toJson(const InspectedValue& v) {
  switch (v.kind) {
    case InspectedValue::Kind::Bool: return v.number != 0;
    // The inspector carries integers as a double; the cast makes the JSON show 3 and not 3.0.
    case InspectedValue::Kind::Int: return static_cast<long long>(v.number);
    case InspectedValue::Kind::Float: return v.number;
    case InspectedValue::Kind::Vec3: return nlohmann::json::array({v.vector.x, v.vector.y, v.vector.z});
    default: return v.text;
  }
}
}  // namespace

bool ScenarioRunner::writeDump(World& world, const std::string& path, std::string& error,
                               const std::vector<std::string>& roots) {
  std::unordered_set<const Object*> wanted;
  // Roots are resolved before any file is opened, so a wrong name leaves an existing dump
  // untouched.
  for (const std::string& name : roots) {
    Object* root = world.findPath(name);
    if (!root) {
      error = "dump: no object named \"" + name + "\" (or more than one)";
      return false;
    }
    wanted.insert(root);
  }
  // With roots, only they and what hangs below them: a long run can be sampled cheaply.
  auto included = [&](const Object* o) {
    if (wanted.empty()) return true;
    // Climbs from the object to the top of its hierarchy, starting with the object itself so that
    // a root is included too.
    for (; o; o = o->parent())
      if (wanted.count(o)) return true;
    return false;
  };
  nlohmann::json doc;
  doc["scene"] = world.sceneIndex();
  doc["time"] = world.time().sceneTime;
  auto& objects = doc["objects"] = nlohmann::json::array();
  for (Object* o : world.objects()) {
    if (o->destroyed() || !included(o)) continue;
    Vec3 p = o->transform().position();
    nlohmann::json jo = {{"path", o->path()},
                         {"name", o->name()},
                         {"tag", o->tag()},
                         {"layer", std::string(o->layerName())},
                         {"active", o->activeInHierarchy()},
                         {"position", {p.x, p.y, p.z}}};
    nlohmann::json comps = nlohmann::json::object();
    for (const auto& c : o->components()) {
      nlohmann::json fields = nlohmann::json::object();
      // Visits the component's fields through the inspector and files each under its name. The
      // name arrives as a string_view, so a string is made of it for the key.
      forEachField(*c, [&](std::string_view name, const InspectedValue& v) { fields[std::string(name)] = toJson(v); });
      comps[std::string(c->typeName())] = std::move(fields);
    }
    jo["components"] = std::move(comps);
    objects.push_back(std::move(jo));
  }
  std::ofstream out(path);
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  out << doc.dump(1) << "\n";
  return static_cast<bool>(out);
}

}  // namespace lk
