/*
 * Keeps the list of caption lines, each with an expiry in unscaled time. heard() and notice() both
 * go through line(), which reuses or adds an entry, and lines() drops what has expired when it is
 * read.
 */
#include "platform/audio/Captions.h"

#include <algorithm>

namespace lk {

namespace {

std::string_view family(std::string_view clip) {
  while (!clip.empty() && clip.back() >= '0' && clip.back() <= '9') clip.remove_suffix(1);
  return clip;
}

}  // namespace

void Captions::setClipCaption(std::string_view clip, std::string text) {
  clipCaptions_[std::string(family(clip))] = std::move(text);
}

const std::string& Captions::clipCaption(std::string_view clip) const {
  static const std::string none;
  // Keys are stored without trailing digits, so "Growl2" misses here and is found as "Growl"
  // below.
  if (auto it = clipCaptions_.find(clip); it != clipCaptions_.end()) return it->second;
  if (auto it = clipCaptions_.find(family(clip)); it != clipCaptions_.end()) return it->second;
  return none;
}

Caption& Captions::line(std::string_view text, bool notice) {
  for (Caption& c : lines_)
    if (c.text == text && c.notice == notice) return c;
  // The floor of 1 keeps erase() off an empty list when maxLines is 0.
  if (lines_.size() >= std::max<std::size_t>(1, maxLines)) lines_.erase(lines_.begin());
  lines_.push_back(Caption{std::string(text)});
  lines_.back().notice = notice;
  return lines_.back();
}

void Captions::heard(std::string_view text, bool positional, float bearing, float loudness) {
  if (!enabled || text.empty() || !(loudness >= quietest)) return;
  Caption& c = line(text, false);
  // Of two of the same kind heard at once (two doors), the louder says where.
  const double now = world_.time().unscaledTime;
  // A line already refreshed at this same time has `until` at now + holdSeconds, so only an equal
  // or louder sound replaces its bearing: 0.3 after 0.7 changes nothing, 0.7 after 0.3 takes over.
  const bool fresh = c.until < now + holdSeconds - 1e-6 || loudness >= c.loudness;
  if (fresh) {
    c.positional = positional;
    c.bearing = bearing;
    c.loudness = loudness;
  }
  c.until = now + holdSeconds;
}

void Captions::notice(std::string_view text, float seconds) {
  if (text.empty()) return;
  Caption& c = line(text, true);
  c.until = world_.time().unscaledTime + seconds;
}

const std::vector<Caption>& Captions::lines() {
  const double now = world_.time().unscaledTime;
  std::erase_if(lines_, [&](const Caption& c) { return c.until < now || (!c.notice && !enabled); });
  return lines_;
}

}  // namespace lk
