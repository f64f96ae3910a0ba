/*
 * Feeds arbitrary bytes to the game's readers of preferences, facility plans, scenario scripts,
 * service answers and figures. Each target calls setUp, runs the input through the game's own code
 * and calls broken when a promise does not hold. Refusing bad input is a normal outcome, as long
 * as a reason comes with it where one is checked. Results cast to void are wanted only for the
 * work of producing them. The targets that need files share one scratch folder per process, so
 * they must not run side by side in one process.
 */
#include "tests/fuzz/FuzzTargets.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "facility/interaction/Interact.h"
#include "facility/plan/FacilityChain.h"
#include "facility/plan/FacilityDressing.h"
#include "online/report/PFD.h"
#include "platform/audio/Captions.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/nav/NavCommands.h"
#include "platform/playfab/PlayFabClient.h"
#include "platform/prefs/Prefs.h"
#include "platform/anim/Animator.h"
#include "platform/core/Object.h"
#include "platform/render/FigureAsset.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/ui/Ui.h"
#include "setup/StoredKeys.h"

namespace lk::fuzz {

namespace fs = std::filesystem;

namespace {

// A folder of this process's own, emptied for every input.
const fs::path& scratch() {
  // In memory where there is such a folder: a preference file costs a few fsyncs an input.
  static const fs::path dir = (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                              ("lockdown-fuzz-" + std::to_string(::getpid()));
  return dir;
}

// The error codes are dropped so that a file system failure does not throw out of a target and
// pass for a finding about the input.
void fresh(const fs::path& dir) {
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir, ec);
}

// Aborts instead of returning an error, so that a fuzzer sees a crash and can keep the input that
// caused it.
[[noreturn]] void broken(const char* promise) {
  std::fprintf(stderr, "fuzz: broken promise: %s\n", promise);
  std::abort();
}

}  // namespace

// Every target calls this first, but the work is done once per process.
void setUp() {
  static bool done = false;
  if (done) return;
  done = true;
  Log::setEcho(false);
  keys::installKeyTypes();
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(scratch(), ec);
  });
  // A scenario may name /dev/stdin; it must read as empty, not wait for a terminal.
  if (!std::freopen("/dev/null", "r", stdin)) std::perror("fuzz: stdin");
  registerCoreCommands();
  registerInputCommands();
  registerUiCommands();
  registerCaptionCommands();
  registerNavCommands();
  registerInteractCommands();
}

void preferenceFile(const std::uint8_t* data, std::size_t size) {
  setUp();
  fresh(scratch());
  const fs::path file = scratch() / "prefs.db";
  // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
  // before Prefs opens it.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  bool saved = false;
  {
    // The block ends this Prefs before the same file is opened again, so the check below reads
    // what was stored and not this object's memory.
    Prefs p(file);
    // Each known key is read as every type, whatever type the input gave it.
    for (const keys::KeyInfo& k : keys::allKeys()) {
      (void)p.getInt(k.name);
      (void)p.getFloat(k.name);
      (void)p.getString(k.name);
      (void)p.hasKey(k.name);
    }
    for (const auto& [key, value] : p.values()) (void)p.hasKey(key);
    p.setInt("DiffData", 4);
    p.setFloat("Coins", 150.5f);
    p.setString("PlayerName", "Fuzz");
    p.deleteKey("Viewed");
    saved = p.save();
  }
  Prefs again(file);
  // Checked only when save reported success, since a damaged file may refuse the write. 150.5 has
  // an exact float value, so comparing with != is sound.
  if (saved && (again.getInt("DiffData") != 4 || again.getFloat("Coins") != 150.5f ||
                again.getString("PlayerName") != "Fuzz" || again.hasKey("Viewed")))
    broken("a committed write is read back");
  Log::clear();
}

// Cuts the input at lines holding only %%: three floors, then the placements. For A, a mark line
// and B, the mark is found at 1, five characters are dropped, and B becomes the second floor while
// the rest stay empty. Text after a fourth mark is ignored.
FacilityTexts splitPlanInput(std::string_view input) {
  FacilityTexts texts;
  std::string* part[] = {&texts.floors[0], &texts.floors[1], &texts.floors[2], &texts.placements};
  std::size_t n = 0;
  while (n < 4) {
    const std::size_t mark = input.find("\n%%\n");
    *part[n++] = std::string(input.substr(0, mark));
    if (mark == std::string_view::npos) break;
    input.remove_prefix(mark + 4);
  }
  return texts;
}

void facilityPlan(const std::uint8_t* data, std::size_t size) {
  setUp();
  FacilityPlan plan;
  std::string error;
  const FacilityTexts texts = splitPlanInput(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parseFacilityPlan(texts, plan, error)) {
    if (error.empty()) broken("a refused plan says why");
    return;
  }
  // A plan the parser accepts must also carry the layout, the geometry, the dressing and the chain
  // walk without a crash.
  const FacilityLayout layout = buildLayout(plan);
  (void)walkGeometry(layout);
  (void)planDressing(plan);
  (void)walkChain(plan, ChainOptions{});
}

void scenario(const std::uint8_t* data, std::size_t size) {
  setUp();
  fresh(scratch());
  World world;
  std::ostringstream out;
  ScenarioRunner runner(world, out);
  const bool loaded = runner.load(std::string(reinterpret_cast<const char*>(data), size), (scratch() / "fuzz.scn").string());
  if (!loaded && out.str().empty()) broken("a refused script says why");
  // Frame 0 and scene -1 mean that nothing has run; loading a script has to leave both as they
  // are.
  if (world.time().frameCount != 0 || world.sceneIndex() != -1) broken("checking a script runs nothing");
  Log::clear();
}

// The first byte picks the status and the rest is the body: a byte of 9 gives 9 % 6 = 3, so 429.
// An empty input is a 200 with an empty body.
void serviceAnswer(const std::uint8_t* data, std::size_t size) {
  setUp();
  HttpResponse response;
  static constexpr long kStatuses[] = {200, 400, 401, 429, 500, 503};
  response.status = size > 0 ? kStatuses[data[0] % 6] : 200;
  response.reason = HttpClient::standardReason(response.status);
  if (size > 1) response.body.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
  nlohmann::ordered_json answer;
  PlayFabError error;
  if (!PlayFabClient::readEnvelope(response, answer, error)) {
    if (error.ErrorMessage.empty()) broken("a failure has a message");
    (void)error.GenerateErrorReport();
    return;
  }
  if (!answer.is_object()) broken("a success carries an object");
  // The same answer is read as each result type in turn, so most shapes will not fit; a refused
  // read is no failure here.
  std::string why;
  LoginResult login;
  if (PlayFabClient::read(answer, login, why) && (login.PlayFabId.empty() || login.SessionTicket.empty()))
    broken("a login without a player or a session reads as one");
  GetTitleNewsResult news;
  (void)PlayFabClient::read(answer, news, why);
  GetTitleDataResult title;
  (void)PlayFabClient::read(answer, title, why);
  GetPlayerProfileResult profile;
  (void)PlayFabClient::read(answer, profile, why);
  UpdateUserTitleDisplayNameResult name;
  (void)PlayFabClient::read(answer, name, why);
  GetUserDataResult user;
  if (!PlayFabClient::read(answer, user, why)) return;
  const std::string shown = profile.PlayerProfile ? profile.PlayerProfile->DisplayName : std::string();
  const nlohmann::ordered_json message = PFD::message(shown, 1, "2026-12-24T10:00:00.0000000Z", "1.0.0", user);
  // The replace handler puts a substitute character for invalid UTF-8, where the default handler
  // would throw.
  const std::string body = message.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  for (const auto& field : message["embeds"][0]["fields"]) {
    const std::string value = field["value"];
    std::size_t chars = 0;
    // Counts characters, not bytes, by skipping UTF-8 continuation bytes: é is C3 A9, of which
    // only C3 counts.
    for (unsigned char c : value) chars += (c & 0xC0) != 0x80;
    if (chars > PFD::kFieldValueLimit) broken("a report field over the webhook's limit");
  }
  if (message["embeds"][0]["fields"].size() != 5) broken("a report has five fields");
}

void figureFile(const std::uint8_t* data, std::size_t size) {
  setUp();
  FigureLoad load = loadFigureFromMemory(std::vector<std::uint8_t>(data, data + size), "fuzz.glb");
  if (!load.asset) {
    if (load.error.empty()) broken("a refused figure says why");
    return;
  }
  World world;
  Object& holder = world.create("Enemy");
  FigureInstance fig = instantiateFigure(world, holder, *load.asset, "Fig");
  AnimatorController controller;
  // Each clip gets a state under its own name, which is how the loop below plays it.
  for (const ClipPtr& c : load.asset->clips) controller.state(c->name(), c);
  Animator& anim = fig.root->add<Animator>();
  anim.setController(std::move(controller));
  for (const ClipPtr& c : load.asset->clips) {
    anim.play(c->name(), 0, 0.f);
    // One frame of a sixtieth of a second per clip, so that each is sampled on the figure's
    // joints.
    world.step(1.f / 60.f);
  }
  std::vector<Mat4> joints;
  for (SkinnedMeshRenderer* skin : world.findObjectsOfType<SkinnedMeshRenderer>()) {
    skin->jointMatrices(joints);
    const auto& verts = skin->mesh->vertices();
    const auto& weights = skin->mesh->skin();
    // Must come before the loop, which uses the vertex index for the weights as well.
    if (weights.size() != verts.size()) broken("a skinned mesh has a weight per vertex");
    for (std::size_t i = 0; i < verts.size(); ++i) (void)skinPoint(verts[i].position, weights[i], joints);
  }
  Log::clear();
}

}  // namespace lk::fuzz
