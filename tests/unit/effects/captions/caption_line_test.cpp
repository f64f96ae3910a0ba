// A caption's line: the arrow on the side the sound came from.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "effects/captions/CaptionBoard.h"

namespace lk {
namespace {

TEST(CaptionLine, TheArrowPointsTheWayTheSoundCameFromOnThatSide) {
  struct Case {
    float degrees;
    const char* line;
  };
  for (Case c : {Case{0.f, "\u2191 Door opens"}, Case{20.f, "\u2191 Door opens"}, Case{45.f, "Door opens \u2197"},
                 Case{90.f, "Door opens \u2192"}, Case{135.f, "Door opens \u2198"}, Case{180.f, "\u2193 Door opens"},
                 Case{-180.f, "\u2193 Door opens"}, Case{-135.f, "\u2199 Door opens"}, Case{-90.f, "\u2190 Door opens"},
                 Case{-45.f, "\u2196 Door opens"}, Case{270.f, "\u2190 Door opens"}}) {
    EXPECT_EQ(captionLine("Door opens", true, c.degrees * 3.14159265f / 180.f), c.line) << c.degrees;
  }
  EXPECT_EQ(captionLine("Chase music", false, 1.f), "Chase music");  // heard everywhere: no way
  EXPECT_EQ(captionLine("Growling", true, NAN), "Growling");
}

}  // namespace
}  // namespace lk
