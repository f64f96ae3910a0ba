/*
 * Feeds command lines to parseOptions through a helper that builds argv, and checks which replay
 * speeds it accepts and the error text for the rest.
 */
#include "app/Options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lk {
namespace {

bool parse(std::vector<std::string> args, Options& o, std::string& error) {
  args.insert(args.begin(), "lockdown");
  std::vector<char*> argv;
  // The pointers reach into args, so args must not change after this loop.
  for (std::string& a : args) argv.push_back(a.data());
  return parseOptions(static_cast<int>(argv.size()), argv.data(), o, error);
}

TEST(Options, ReplaySpeedTakesOneToSixtyFour) {
  for (const auto& [value, ok] : std::vector<std::pair<std::string, bool>>{
           {"1", true}, {"8", true}, {"64", true}, {"0", false}, {"65", false}, {"-3", false}, {"2x", false}}) {
    // Fresh options for each value, so no speed carries over.
    Options o;
    std::string error;
    EXPECT_EQ(parse({"--replay", "a.replay", "--replay-speed", value}, o, error), ok) << value;
    if (ok) EXPECT_EQ(o.replaySpeed, std::stoi(value));
    else EXPECT_EQ(error, "--replay-speed takes 1 to 64") << value;
  }
  Options o;
  std::string error;
  EXPECT_FALSE(parse({"--replay-speed"}, o, error));
  EXPECT_EQ(error, "--replay-speed needs a value");
}

}  // namespace
}  // namespace lk
