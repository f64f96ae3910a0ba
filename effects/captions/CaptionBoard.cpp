/*
 * Copies the Captions service's current lines onto a fixed set of text rows. Update compares the
 * gamepad's connection with the remembered state and posts a notice to the same service on a
 * change; LateUpdate then fills the rows from what the service holds.
 */
#include "effects/captions/CaptionBoard.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/Captions.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "setup/StoredKeys.h"

namespace lk {

// Splits the circle into eight sectors of 45 degrees. A bearing of 1.57 radians is about 90
// degrees to the right, so the arrow follows the text; 3.5 radians is about 200.5 degrees, wraps
// to -159.5 and counts as behind. A sound without a usable bearing keeps its plain text.
std::string captionLine(const std::string& text, bool positional, float bearing) {
  if (!positional || !std::isfinite(bearing)) return text;
  const float degrees = std::remainder(bearing * 57.2957795f, 360.f);  // -180..180
  const float a = std::fabs(degrees);
  if (a <= 22.5f) return "\u2191 " + text;
  if (a >= 157.5f) return "\u2193 " + text;
  const bool right = degrees > 0.f;
  const char* arrow = a < 67.5f ? (right ? "\u2197" : "\u2196") : a <= 112.5f ? (right ? "\u2192" : "\u2190")
                                                                         : (right ? "\u2198" : "\u2199");
  return right ? text + " " + arrow : std::string(arrow) + " " + text;
}

void CaptionBoard::Start() {
  world().service<Captions>().enabled = keys::SettingCaptions.isOn();
  // Remembered here so that a pad already plugged in at the start raises no notice.
  padWas_ = world().service<Input>().padConnected();
}

void CaptionBoard::Update() {
  const Input& input = world().service<Input>();
  if (input.padConnected() != padWas_) {
    padWas_ = input.padConnected();
    world().service<Captions>().notice(padWas_ ? "Gamepad connected: " + input.padName() : "Gamepad disconnected");
  }
}

void CaptionBoard::LateUpdate() {
  const std::vector<Caption>& lines = world().service<Captions>().lines();
  count_ = static_cast<int>(std::min(lines.size(), Lines.size()));
  newest_ = lines.empty() ? "" : lines.back().text;
  newestLine_.clear();
  for (std::size_t row = 0; row < Lines.size(); ++row) {
    Text* t = Lines[row].get();
    Image* plate = row < Plates.size() ? Plates[row].get() : nullptr;
    // Bottom row: the newest line.
    const bool used = row < lines.size();
    // buildCaptions makes each text a child of its plate, so hiding the plate hides the text and
    // an unused row's old words need no clearing.
    if (plate) plate->object().setActive(used);
    if (!t || !used) continue;
    // With three lines, row 0 takes index 2 and row 2 takes index 0; when there are more lines
    // than rows, the oldest go undrawn.
    const Caption& c = lines[lines.size() - 1 - row];
    t->text = captionLine(c.text, c.positional, c.bearing);
    t->fontSize = FontSize;
    if (plate)
      if (RectTransform* r = plate->object().get<RectTransform>()) {
        // About the text's width: the font's glyphs average a little over half its size.
        const float glyphs = static_cast<float>(c.text.size() + (c.positional ? 2 : 0));
        // "Door opens" with an arrow counts 10 + 2 glyphs, so at size 40 the plate is 268.8 + 48 =
        // 316.8 wide.
        r->sizeDelta.x = glyphs * FontSize * 0.56f + FontSize * 1.2f;
      }
    if (row == 0) newestLine_ = t->text;
  }
}

void CaptionBoard::inspect(Inspector& in) {
  in.field("FontSize", FontSize);
  in.field("newest", newest_);
  in.field("newestLine", newestLine_);
  in.field("count", count_);
}

}  // namespace lk
