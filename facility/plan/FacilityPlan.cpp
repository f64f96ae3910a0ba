// Reading the facility's plans and placements, and the geometry they stand for.
#include "facility/plan/FacilityPlan.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

namespace lk {

namespace {

// Returns a view into the caller's text, not a copy, so the text must outlive the result. The
// casts to unsigned char are needed because isspace is undefined for negative char values, which
// bytes outside ASCII can have.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// The lines are views into text. Blank lines are kept as empty entries, so a caller that counts
// entries gets true line numbers for its error messages. A final newline adds no extra empty line.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    auto nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // Files saved with Windows line ends leave a carriage return here, which would otherwise count
    // as part of the last word or cell.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return lines;
}

// Whitespace-separated words; a word starting with '"' runs to the closing quote.
bool splitWords(std::string_view line, std::vector<std::string>& words, std::string& why) {
  words.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= line.size()) break;
    // A quote opens a quoted word only at the word's start; in the middle, as in tag="a b", it is
    // an ordinary character and the space still splits. The quotes are dropped, and "" gives an
    // empty word.
    if (line[i] == '"') {
      auto end = line.find('"', i + 1);
      if (end == std::string_view::npos) {
        why = "a quote is not closed";
        return false;
      }
      words.emplace_back(line.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      std::size_t start = i;
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
      words.emplace_back(line.substr(start, i - start));
    }
  }
  return true;
}

// The whole trimmed text must be the number: "12x" fails because the parse stops before the end,
// an overflow fails through ec, and from_chars takes no leading plus sign. out may already have
// been written when this returns false, so use it only on success.
bool toInt(std::string_view s, int& out) {
  s = trim(s);
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool toFloat(std::string_view s, float& out) {
  s = trim(s);
  if (s.empty()) return false;
  // from_chars for float is in libstdc++ 11+, but strtof keeps this portable to older NDKs.
  std::string copy(s);
  // strtof needs a terminated string, which a view does not promise, hence the copy. Comparing end
  // with the copy's end rejects trailing characters, and isfinite rejects "inf", "nan" and values
  // too large for a float.
  char* end = nullptr;
  out = std::strtof(copy.c_str(), &end);
  return end == copy.c_str() + copy.size() && std::isfinite(out);
}

// There is at least one part, even for empty input, and empty parts are kept: "1,,2" gives three.
// The number parsers refuse empty text, so a doubled or trailing separator becomes an error
// instead of being skipped.
std::vector<std::string_view> splitOn(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  while (true) {
    auto at = s.find(sep);
    parts.push_back(s.substr(0, at));
    if (at == std::string_view::npos) break;
    s.remove_prefix(at + 1);
  }
  return parts;
}

bool toPair(std::string_view s, int& a, int& b) {
  auto parts = splitOn(s, ',');
  return parts.size() == 2 && toInt(parts[0], a) && toInt(parts[1], b);
}

// Writes n floats in a row starting at out. Callers pass the x of a vector, so the vector's
// components must lie next to each other in memory. A bad part stops the loop with the earlier
// ones already written.
bool toFloats(std::string_view s, float* out, std::size_t n) {
  auto parts = splitOn(s, ',');
  if (parts.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (!toFloat(parts[i], out[i])) return false;
  return true;
}

std::string where(const std::string& file, int line) {
  return file + ":" + std::to_string(line) + ": ";
}

// Keep these letters in step with doorKindOf, where D has no case of its own and falls to the
// default, a single door. A letter added here but not there would quietly become a single door.
bool isDoorSymbol(char c) { return std::string_view("DRBYCWKMGS").find(c) != std::string_view::npos; }
bool isMarkerSymbol(char c) { return std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)); }

// Doors, lockers and markers leave here with the default surface, since their symbol says nothing
// about the floor; parseFloorPlan fills it in once the neighbours are known. A space is not a
// known symbol, so a gap inside a row is an error.
bool cellFromSymbol(char s, Cell& cell) {
  cell = Cell{};
  cell.symbol = s;
  switch (s) {
    case '#': cell.kind = CellKind::Wall; return true;
    case '_': cell.kind = CellKind::Outside; return true;
    case '.': cell.kind = CellKind::Floor; cell.surface = Surface::Concrete; return true;
    case ',': cell.kind = CellKind::Floor; cell.surface = Surface::Tiles; return true;
    case ':': cell.kind = CellKind::Floor; cell.surface = Surface::Wood; return true;
    case '=': cell.kind = CellKind::Floor; cell.surface = Surface::Metal; return true;
    case '~': cell.kind = CellKind::Floor; cell.gas = true; return true;
    case 'E': cell.kind = CellKind::Cabin; cell.surface = Surface::Metal; return true;
    case 'L': cell.kind = CellKind::Floor; cell.locker = true; return true;
    case 'X': cell.kind = CellKind::Exit; return true;
    case 'T': cell.kind = CellKind::Track; return true;
    default: break;
  }
  if (isDoorSymbol(s)) {
    cell.kind = CellKind::Door;
    return true;
  }
  if (isMarkerSymbol(s)) {
    cell.kind = CellKind::Floor;
    return true;
  }
  return false;
}

// The angles grow from south (+z, rising rows) towards east (+x, rising columns), the same
// convention buildLayout uses for lockers. Anything that is not one of the four letters is read as
// degrees, and ok tells a real 0 from a failed parse.
float yawFromFace(std::string_view v, bool& ok) {
  ok = true;
  if (v == "S") return 0.f;
  if (v == "E") return 90.f;
  if (v == "N") return 180.f;
  if (v == "W") return 270.f;
  float deg = 0.f;
  ok = toFloat(v, deg);
  return deg;
}

}  // namespace

std::string_view surfaceName(Surface s) {
  switch (s) {
    case Surface::Concrete: return "concrete";
    case Surface::Tiles: return "tiles";
    case Surface::Metal: return "metal";
    case Surface::Wood: return "wood";
    case Surface::Painted: return "painted";
  }
  return "concrete";
}

std::string_view doorKindName(DoorKind k) {
  switch (k) {
    case DoorKind::Single: return "single";
    case DoorKind::Red: return "red";
    case DoorKind::Blue: return "blue";
    case DoorKind::Security: return "security";
    case DoorKind::ControlRoom: return "control room";
    case DoorKind::Double: return "double";
    case DoorKind::Keypad: return "keypad";
    case DoorKind::Metal: return "metal";
    case DoorKind::Garage: return "garage";
    case DoorKind::SecretGate: return "secret gate";
  }
  return "single";
}

// --- FloorPlan

const Cell& FloorPlan::at(int c, int r) const {
  // Positions off the plan give this shared default cell, so code that looks at neighbours needs
  // no bounds check at the edges. Code that must tell a drawn cell from the edge has to ask inside
  // first, as exitOpening and trackTunnel do.
  static const Cell wall{};
  if (!inside(c, r)) return wall;
  return cells[static_cast<std::size_t>(r * width + c)];
}

// Exit and Track cells do not count as walkable; buildLayout relies on this to give them their own
// geometry instead of an ordinary floor slab.
bool FloorPlan::walkable(int c, int r) const {
  CellKind k = at(c, r).kind;
  return k == CellKind::Floor || k == CellKind::Cabin || k == CellKind::Door;
}

// Rooms may overlap, and then the one listed first in the plan file wins. The pointer refers into
// rooms, so it lasts only as long as that vector is left unchanged.
const Room* FloorPlan::roomAt(int c, int r) const {
  for (const Room& room : rooms)
    if (room.contains(c, r)) return &room;
  return nullptr;
}

// Works in two stages: header lines up to a lone "plan", then grid rows. The rows are gathered
// first and turned into cells afterwards, because the checks on width, rooms and surfaces need the
// whole grid. On failure out is left partly filled and must not be used.
bool parseFloorPlan(std::string_view text, const std::string& file, FloorPlan& out,
                    std::string& error) {
  out = FloorPlan{};
  out.file = file;
  bool inPlan = false;
  int lineNo = 0;
  std::vector<std::pair<int, std::string>> rows;  // line number, cells
  for (std::string_view raw : splitLines(text)) {
    ++lineNo;
    std::string_view line = trim(raw);
    if (!inPlan) {
      // Lines starting with # are comments only in the header. Past the "plan" line the same
      // character draws a wall, so this test must not move above the inPlan check.
      if (line.empty() || line.front() == '#') continue;
      std::vector<std::string> w;
      std::string why;
      if (!splitWords(line, w, why)) {
        error = where(file, lineNo) + why;
        return false;
      }
      if (w[0] == "plan" && w.size() == 1) {
        inPlan = true;
      } else if (w[0] == "floor" && w.size() == 2) {
        if (!toInt(w[1], out.floor) || out.floor < 1 || out.floor > FacilityPlan::kFloors) {
          error = where(file, lineNo) + "the floor must be 1, 2 or 3, not \"" + w[1] + "\"";
          return false;
        }
      } else if (w[0] == "cell" && w.size() == 2) {
        float size = 0;
        if (!toFloat(w[1], size) || size != 2.f) {
          error = where(file, lineNo) + "cells are 2 m; \"" + w[1] + "\" is not supported";
          return false;
        }
      } else if (w[0] == "room" && w.size() == 4) {
        Room room;
        room.name = w[1];
        room.line = lineNo;
        // Both corners belong to the room, so equal corners make a room of one cell. Whether the
        // room fits the plan can't be tested yet, as the grid has not been read; the line number
        // is kept in the room for that later check.
        if (!toPair(w[2], room.col0, room.row0) || !toPair(w[3], room.col1, room.row1) ||
            room.col1 < room.col0 || room.row1 < room.row0) {
          error = where(file, lineNo) + "a room is \"room Name c0,r0 c1,r1\" with c0 <= c1, r0 <= r1";
          return false;
        }
        out.rooms.push_back(room);
      } else {
        error = where(file, lineNo) + "unknown line \"" + std::string(line) +
                "\" (expected floor, cell, room or plan)";
        return false;
      }
      continue;
    }
    if (line.empty()) continue;
    // The label before the bar must be there but its text is not compared with anything: a row's
    // index is its position among the rows kept, so removing a row shifts those below it whatever
    // their labels say.
    auto bar = raw.find('|');
    if (bar == std::string_view::npos) {
      error = where(file, lineNo) + "a plan row needs a label and '|' before its cells";
      return false;
    }
    if (trim(raw.substr(0, bar)).empty()) continue;  // a ruler
    // Only trailing blanks are cut. A blank right after the bar counts as a cell and is reported
    // as unknown, so the cells must start directly after it.
    std::string_view cells = raw.substr(bar + 1);
    while (!cells.empty() && std::isspace(static_cast<unsigned char>(cells.back()))) cells.remove_suffix(1);
    rows.emplace_back(lineNo, std::string(cells));
  }
  // Also catches a "floor" line written below "plan", since the header is no longer read there.
  // The markers stored further down copy this number, so it has to be known before the cells are
  // made.
  if (out.floor == 0) {
    error = file + ": no \"floor N\" line";
    return false;
  }
  if (rows.empty()) {
    error = file + ": no plan rows (the grid follows a \"plan\" line)";
    return false;
  }
  out.height = static_cast<int>(rows.size());
  out.width = static_cast<int>(rows.front().second.size());
  out.cells.reserve(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  for (int r = 0; r < out.height; ++r) {
    const auto& [ln, cells] = rows[static_cast<std::size_t>(r)];
    if (static_cast<int>(cells.size()) != out.width) {
      error = where(file, ln) + "row " + std::to_string(r) + " has " + std::to_string(cells.size()) +
              " cells, the first row has " + std::to_string(out.width);
      return false;
    }
    for (int c = 0; c < out.width; ++c) {
      char s = cells[static_cast<std::size_t>(c)];
      Cell cell;
      if (!cellFromSymbol(s, cell)) {
        error = where(file, ln) + "unknown cell '" + std::string(1, s) + "' in column " + std::to_string(c);
        return false;
      }
      if (isMarkerSymbol(s)) {
        // A marker must be unique on its floor because placements refer to it by its character
        // alone, as in 2:@k. The same character may be used again on another floor.
        if (out.markers.count(s)) {
          const CellPos& p = out.markers[s];
          error = where(file, ln) + "marker '" + std::string(1, s) + "' is drawn twice (also at " +
                  std::to_string(p.col) + "," + std::to_string(p.row) + ")";
          return false;
        }
        out.markers[s] = CellPos{out.floor, c, r};
      }
      out.cells.push_back(cell);
    }
  }
  for (const Room& room : out.rooms)
    if (!out.inside(room.col0, room.row0) || !out.inside(room.col1, room.row1)) {
      error = where(file, room.line) + "room " + room.name + " reaches outside the plan (columns 0.." +
              std::to_string(out.width - 1) + ", rows 0.." + std::to_string(out.height - 1) + ")";
      return false;
    }
  // Markers, lockers and doors take the floor of the cells around them.
  for (int r = 0; r < out.height; ++r)
    for (int c = 0; c < out.width; ++c) {
      Cell& cell = out.cells[static_cast<std::size_t>(r * out.width + c)];
      // Plain, gas and cabin cells keep the surface cellFromSymbol gave them. What passes this and
      // the next test are markers, lockers and doors, the cells whose symbol does not name a
      // surface.
      bool plainFloor = cell.kind == CellKind::Floor && !cell.locker && !isMarkerSymbol(cell.symbol) && !cell.gas;
      if (plainFloor || cell.kind == CellKind::Cabin || cell.gas) continue;
      if (cell.kind != CellKind::Floor && cell.kind != CellKind::Door) continue;
      // One counter for each Surface value, indexed by the enum, so a new surface needs a larger
      // array. A marker with three tiled neighbours and one wooden one counts 3 against 1 and
      // becomes tiles.
      std::array<int, 5> votes{};
      const int dc[4] = {1, -1, 0, 0}, dr[4] = {0, 0, 1, -1};
      for (int i = 0; i < 4; ++i) {
        const Cell& n = out.at(c + dc[i], r + dr[i]);
        // Lockers and markers have no vote, and doors fail the Floor test. Cells still waiting for
        // a surface therefore never influence one another, and the result does not depend on the
        // order of the scan.
        if (n.kind == CellKind::Floor && !n.locker && !isMarkerSymbol(n.symbol))
          ++votes[static_cast<std::size_t>(n.surface)];
      }
      auto best = std::max_element(votes.begin(), votes.end());
      // On a tie max_element returns the first, so the surface with the lower enum value wins.
      // With no votes the cell keeps its default surface.
      if (*best > 0) cell.surface = static_cast<Surface>(best - votes.begin());
    }
  return true;
}

// --- placements

namespace {

// Reads "1:4,7" as floor 1, column 4, row 7, and "2:@k" as the cell where k is drawn on floor 2.
// The floors must have been parsed before this, since both the markers and the bounds come from
// them.
bool parsePlace(std::string_view token, const FacilityPlan& plan, CellPos& pos, std::string& why) {
  auto colon = token.find(':');
  int f = 0;
  if (colon == std::string_view::npos || !toInt(token.substr(0, colon), f) || f < 1 ||
      f > FacilityPlan::kFloors) {
    why = "a place is F:c,r or F:@m with F 1..3, not \"" + std::string(token) + "\"";
    return false;
  }
  std::string_view rest = token.substr(colon + 1);
  pos.floor = f;
  const FloorPlan& fp = plan.floor(f);
  if (!rest.empty() && rest.front() == '@') {
    if (rest.size() != 2) {
      why = "a marker is one character: \"" + std::string(rest) + "\"";
      return false;
    }
    auto it = fp.markers.find(rest[1]);
    if (it == fp.markers.end()) {
      why = "marker @" + std::string(1, rest[1]) + " is not drawn on floor " + std::to_string(f);
      return false;
    }
    pos = it->second;
    return true;
  }
  if (!toPair(rest, pos.col, pos.row)) {
    why = "a cell is c,r: \"" + std::string(rest) + "\"";
    return false;
  }
  if (!fp.inside(pos.col, pos.row)) {
    why = "cell " + std::string(rest) + " is outside floor " + std::to_string(f) + "'s plan";
    return false;
  }
  return true;
}

// Applies one key=value word to p. The split is at the first equals sign, so a value may contain
// more of them. When the same key is given twice the later value replaces the earlier one, except
// for blocks, which adds to the list.
bool applyOption(std::string_view word, Placement& p, std::string& why) {
  auto eq = word.find('=');
  if (eq == std::string_view::npos) {
    why = "expected key=value, got \"" + std::string(word) + "\"";
    return false;
  }
  std::string_view key = word.substr(0, eq), v = word.substr(eq + 1);
  bool ok = true;
  if (key == "off") {
    // The two numbers are metres along x and z; the second is stored in offset.y, which
    // worldPosition maps back to z.
    ok = toFloats(v, &p.offset.x, 2);
  } else if (key == "h") {
    ok = toFloat(v, p.height);
  } else if (key == "face") {
    p.yawDegrees = yawFromFace(v, ok);
    ok = ok && std::abs(p.yawDegrees) <= 360.f;
  } else if (key == "tag") {
    p.tag = std::string(v);
  } else if (key == "layer") {
    p.layer = std::string(v);
  } else if (key == "group") {
    p.group = std::string(v);
  } else if (key == "id") {
    p.id = std::string(v);
  } else if (key == "size") {
    ok = toFloats(v, &p.size.x, 3) && p.size.x >= 0 && p.size.y >= 0 && p.size.z >= 0;
  } else if (key == "in") {
    p.inside = std::string(v);
  } else if (key == "hold") {
    // hasHold follows the result of the parse, so it is true only when the three numbers are good.
    // They are an x and z offset from the centre of the cell, then a height, in the order in which
    // parseFacilityPlan hands them to the contents.
    ok = p.hasHold = toFloats(v, &p.hold.x, 3);
  } else if (key == "active") {
    ok = v == "0" || v == "1";
    p.active = v == "1";
  } else if (key == "preset") {
    // Presets run from 1 to 5. A written 0 is refused because 0 stands for "in every preset" when
    // find and count compare; leaving the key out is how to get that.
    ok = toInt(v, p.preset) && p.preset >= 1 && p.preset <= 5;
  } else if (key == "blocks") {
    // Written as "3,4;3,5": cells without a floor. parsePlacements gives them the placement's
    // floor and checks their bounds afterwards. An empty value is an error, as it splits into one
    // empty cell.
    for (std::string_view cell : splitOn(v, ';')) {
      CellPos c;
      if (!toPair(cell, c.col, c.row)) {
        ok = false;
        break;
      }
      p.blocks.push_back(c);
    }
  } else {
    why = "unknown key \"" + std::string(key) + "\"";
    return false;
  }
  if (!ok) why = "bad value for " + std::string(key) + ": \"" + std::string(v) + "\"";
  return ok;
}

// Whether a spot `offset` metres from a cell's centre still lies over its floor's plan.
bool overPlan(const FacilityPlan& plan, const CellPos& cell, Vec2 offset) {
  // Plan coordinates start at 0 at the outer corner of cell 0,0, and the borders themselves are
  // accepted. With 2 m cells the centre of column 0 is at x = 1, so an offset of -1 still passes
  // and -1.1 does not.
  const FloorPlan& fp = plan.floor(cell.floor);
  const Vec3 at = plan.cellCenter(cell) + Vec3(offset.x, 0.f, offset.y);
  return at.x >= 0.f && at.z >= 0.f && at.x <= static_cast<float>(fp.width) * plan.cellSize &&
         at.z <= static_cast<float>(fp.height) * plan.cellSize;
}

// %g drops trailing zeros, so a message shows 0.5 much as it was typed, not 0.500000.
std::string num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

// The numbers of a placement against the plan: offsets stay over it, heights within a floor
// of its own, volumes no larger than it.
bool inPlanRange(const FacilityPlan& plan, const Placement& p, std::string& why) {
  const FloorPlan& fp = plan.floor(p.cell.floor);
  const float reach = plan.floorSpacing;
  if (!overPlan(plan, p.cell, p.offset)) {
    why = "off=" + num(p.offset.x) + "," + num(p.offset.y) + " reaches outside the plan";
    return false;
  }
  if (std::abs(p.height) > reach) {
    why = "h=" + num(p.height) + " is more than a floor (" + num(reach) + " m) away";
    return false;
  }
  if (p.size.x > static_cast<float>(fp.width) * plan.cellSize || p.size.z > static_cast<float>(fp.height) * plan.cellSize ||
      p.size.y > static_cast<float>(FacilityPlan::kFloors) * plan.floorSpacing) {
    why = "size=" + num(p.size.x) + "," + num(p.size.y) + "," + num(p.size.z) +
          " is larger than the plan";
    return false;
  }
  // The hold is measured from the centre of the cell, not from the container's own offset, so it
  // is tested against the cell alone. Its third number is a height and has the same limit as h.
  if (p.hasHold && (!overPlan(plan, p.cell, Vec2(p.hold.x, p.hold.y)) || std::abs(p.hold.z) > reach)) {
    why = "hold=" + num(p.hold.x) + "," + num(p.hold.y) + "," + num(p.hold.z) +
          " reaches outside the plan";
    return false;
  }
  return true;
}

}  // namespace

// Each row is either "items", which makes five placements, or a single placement with options. The
// floors of plan must already be filled in. The order of the file is kept, and find depends on it
// when several placements share an id. Stops at the first error, with the earlier rows already
// stored.
bool parsePlacements(std::string_view text, const std::string& file, FacilityPlan& plan,
                     std::string& error) {
  plan.placements.clear();
  // Only ids written with id= must be unique. Placements without one take their name as id and may
  // share it, which is what count is there to count.
  std::map<std::string, int> explicitIds;  // id → line
  int lineNo = 0;
  for (std::string_view raw : splitLines(text)) {
    ++lineNo;
    std::string_view line = trim(raw);
    if (line.empty() || line.front() == '#') continue;
    std::vector<std::string> w;
    std::string why;
    if (!splitWords(line, w, why)) {
      error = where(file, lineNo) + why;
      return false;
    }
    if (w[0] == "items") {
      if (w.size() != 7) {
        error = where(file, lineNo) + "an item row is \"items Name P1 P2 P3 P4 P5\" (five presets), got " +
                std::to_string(w.size() - 1) + " words";
        return false;
      }
      // The five placements share one name and id and differ in preset, so find with a preset
      // picks the right one. Item rows take no options, so their offset stays at its default and
      // their height is fixed here; inPlanRange is not needed for them.
      for (int k = 1; k <= 5; ++k) {
        std::string token = w[static_cast<std::size_t>(k + 1)];
        Placement p;
        p.name = p.id = w[1];
        p.preset = k;
        p.group = "/Preset" + std::to_string(k);
        p.tag = "Interactable";
        p.height = 0.05f;
        p.file = file;
        p.line = lineNo;
        auto bracket = token.find('[');
        if (bracket != std::string::npos) {
          // In "2:4,7[Box]" the bracket is at 5 and the size is 10, so the id is the 10 - 5 - 2 =
          // 3 characters from position 6. In "2:4,7[]" 5 + 2 reaches the size of 7, which is how
          // an empty id is refused.
          if (token.back() != ']' || bracket + 2 >= token.size()) {
            error = where(file, lineNo) + "a container is written [Id] after the place: \"" + token + "\"";
            return false;
          }
          p.inside = token.substr(bracket + 1, token.size() - bracket - 2);
          // This height stands only when the container has no hold; otherwise parseFacilityPlan
          // replaces it with the hold's height.
          p.height = 0.2f;
          token = token.substr(0, bracket);
        }
        if (!parsePlace(token, plan, p.cell, why)) {
          error = where(file, lineNo) + w[1] + ", preset " + std::to_string(k) + ": " + why;
          return false;
        }
        plan.placements.push_back(std::move(p));
      }
      continue;
    }
    if (w.size() < 2) {
      error = where(file, lineNo) + "\"" + w[0] + "\" has no place (Name F:c,r ...)";
      return false;
    }
    Placement p;
    p.name = w[0];
    p.file = file;
    p.line = lineNo;
    if (!parsePlace(w[1], plan, p.cell, why)) {
      error = where(file, lineNo) + p.name + ": " + why;
      return false;
    }
    for (std::size_t i = 2; i < w.size(); ++i)
      if (!applyOption(w[i], p, why)) {
        error = where(file, lineNo) + p.name + ": " + why;
        return false;
      }
    if (!inPlanRange(plan, p, why)) {
      error = where(file, lineNo) + p.name + ": " + why;
      return false;
    }
    // The cells came from the options without a floor, so it has to be set before the bounds test
    // can pick the right plan.
    for (CellPos& b : p.blocks) {
      b.floor = p.cell.floor;
      if (!plan.floor(b.floor).inside(b.col, b.row)) {
        error = where(file, lineNo) + p.name + ": blocked cell " + std::to_string(b.col) + "," +
                std::to_string(b.row) + " is outside the plan";
        return false;
      }
    }
    if (!p.id.empty()) {
      // emplace leaves an existing entry alone, so on a duplicate the iterator gives the line of
      // the first use for the message.
      auto [it, fresh] = explicitIds.emplace(p.id, lineNo);
      if (!fresh) {
        error = where(file, lineNo) + "id " + p.id + " is already used on line " + std::to_string(it->second);
        return false;
      }
    } else {
      p.id = p.name;
    }
    plan.placements.push_back(std::move(p));
  }
  return true;
}

// --- FacilityPlan

Vec3 FacilityPlan::cellCenter(const CellPos& p) const {
  // The half cell moves the point from the cell's corner to its middle: with 2 m cells, column 3
  // has its centre at x = 7. The y is the level of the floor.
  return Vec3((static_cast<float>(p.col) + 0.5f) * cellSize, levelOf(p.floor),
              (static_cast<float>(p.row) + 0.5f) * cellSize);
}

Vec3 FacilityPlan::worldPosition(const Placement& p) const {
  return cellCenter(p.cell) + Vec3(p.offset.x, p.height, p.offset.y);
}

// The height is rounded to the nearest level, taking floor 1 to be at y 0: 0.4 of a spacing up is
// still floor 1, 0.6 is floor 2. The floor is clamped but column and row are not, so they may lie
// off the plan. std::floor keeps x = -0.5 in column -1, where a plain cast would give 0.
CellPos FacilityPlan::cellAt(const Vec3& world) const {
  int f = static_cast<int>(std::floor(world.y / floorSpacing + 0.5f)) + 1;
  f = std::clamp(f, 1, kFloors);
  return CellPos{f, static_cast<int>(std::floor(world.x / cellSize)),
                 static_cast<int>(std::floor(world.z / cellSize))};
}

// A preset of 0, asked for or stored, matches whatever the other side has. The first match in file
// order is returned, or null. The pointer refers into placements and is lost when that vector
// grows or is replaced.
const Placement* FacilityPlan::find(std::string_view id, int preset) const {
  for (const Placement& p : placements)
    if (p.id == id && (preset == 0 || p.preset == 0 || p.preset == preset)) return &p;
  return nullptr;
}

int FacilityPlan::count(std::string_view id, int preset) const {
  int n = 0;
  for (const Placement& p : placements)
    if (p.id == id && (preset == 0 || p.preset == 0 || p.preset == preset)) ++n;
  return n;
}

// Matches the group itself and the groups below it. The slash test keeps "/Preset1" from matching
// "/Preset10", while "/Preset1/Box" does match. A floor of 0 takes in every floor. The pointers
// refer into placements, as with find.
std::vector<const Placement*> FacilityPlan::inGroup(std::string_view group, int floor) const {
  std::vector<const Placement*> out;
  for (const Placement& p : placements) {
    if (floor != 0 && p.cell.floor != floor) continue;
    std::string_view g = p.group;
    if (g == group || (g.size() > group.size() && g.substr(0, group.size()) == group &&
                       g[group.size()] == '/'))
      out.push_back(&p);
  }
  return out;
}

std::filesystem::path facilityAssetDir() {
  // A packaged game sets LOCKDOWN_ASSETS; a build from source reads the source tree.
  const char* packaged = std::getenv("LOCKDOWN_ASSETS");
  // A variable that is set but empty counts as not set, so it can't turn the asset path into one
  // relative to the working directory.
  return std::filesystem::path(packaged && *packaged ? packaged : LOCKDOWN_ASSET_DIR) / "facility";
}

namespace {

bool readFile(const std::filesystem::path& path, std::string& text, std::string& error) {
  // Opened as binary so the bytes arrive unchanged on every platform; splitLines deals with
  // carriage returns. An empty file is not an error here and gives empty text.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path.string() + ": cannot be read";
    return false;
  }
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

// Which wall a locker stands against: the first wall in the order N, E, S, W.
bool lockerWall(const FloorPlan& fp, int c, int r, int& dc, int& dr) {
  // Rows grow southwards, so north is row - 1. dc and dr are written only when a wall is found and
  // point from the locker to it. The same search serves the check in parseFacilityPlan and the
  // placing in buildLayout, so both agree on the wall.
  const int dcs[4] = {0, 1, 0, -1}, drs[4] = {-1, 0, 1, 0};
  for (int i = 0; i < 4; ++i)
    if (fp.at(c + dcs[i], r + drs[i]).kind == CellKind::Wall) {
      dc = dcs[i];
      dr = drs[i];
      return true;
    }
  return false;
}

}  // namespace

std::string floorFileName(int f) { return "floor" + std::to_string(f) + ".txt"; }

// The files are all read before parsing starts, so when one can't be read the caller's plan is
// left as it was. After that point parseFacilityPlan resets it, and a parse error leaves it partly
// filled.
bool loadFacilityPlan(const std::filesystem::path& dir, FacilityPlan& plan, std::string& error) {
  FacilityTexts texts;
  for (int f = 1; f <= FacilityPlan::kFloors; ++f)
    if (!readFile(dir / floorFileName(f), texts.floors[f - 1], error)) return false;
  if (!readFile(dir / "placements.txt", texts.placements, error)) return false;
  return parseFacilityPlan(texts, plan, error);
}

// The order matters: the floors come first because placements need their markers and bounds, then
// the placements, then the checks that need the complete list of ids, and last the moving of
// contents into their containers.
bool parseFacilityPlan(const FacilityTexts& texts, FacilityPlan& plan, std::string& error) {
  plan = FacilityPlan{};
  for (int f = 1; f <= FacilityPlan::kFloors; ++f) {
    const std::string name = floorFileName(f);
    FloorPlan& fp = plan.floors[f - 1];
    if (!parseFloorPlan(texts.floors[f - 1], name, fp, error)) return false;
    if (fp.floor != f) {
      error = name + ": says \"floor " + std::to_string(fp.floor) + "\"";
      return false;
    }
    bool cabin = false;
    for (int r = 0; r < fp.height; ++r)
      for (int c = 0; c < fp.width; ++c) {
        const Cell& cell = fp.at(c, r);
        cabin = cabin || cell.kind == CellKind::Cabin;
        int dc = 0, dr = 0;
        // Refused here because buildLayout would otherwise leave such a locker out without a word.
        if (cell.locker && !lockerWall(fp, c, r, dc, dr)) {
          error = name + ": the locker at " + std::to_string(c) + "," + std::to_string(r) +
                  " has no wall to stand against";
          return false;
        }
      }
    if (!cabin) {
      error = name + ": the floor has no elevator cabin (E)";
      return false;
    }
  }
  if (!parsePlacements(texts.placements, "placements.txt", plan, error)) return false;
  // Gathered in a pass of its own so that an item may name a container that stands further down in
  // the file. Names used as ids count too.
  std::set<std::string> ids;
  for (const Placement& p : plan.placements) ids.insert(p.id);
  for (const Placement& p : plan.placements) {
    const Cell& cell = plan.floor(p.cell.floor).at(p.cell.col, p.cell.row);
    if (cell.kind == CellKind::Wall || cell.kind == CellKind::Outside) {
      error = where(p.file, p.line) + p.name + " is inside a wall (floor " + std::to_string(p.cell.floor) +
              ", cell " + std::to_string(p.cell.col) + "," + std::to_string(p.cell.row) + ")";
      return false;
    }
    if (!p.inside.empty() && !ids.count(p.inside)) {
      error = where(p.file, p.line) + p.name + " lies in \"" + p.inside + "\", which is not placed";
      return false;
    }
  }
  // What lies in a container with an inner spot is moved into it, whatever place it was given.
  for (Placement& p : plan.placements) {
    if (p.inside.empty()) continue;
    // Looks without a preset, so the first placement with that id is the container for every
    // preset. The pointer stays good during the loop because elements are changed in place and
    // none are added.
    const Placement* box = plan.find(p.inside);
    if (!box || !box->hasHold) continue;
    p.cell = box->cell;
    p.offset = Vec2(box->hold.x, box->hold.y);
    p.height = box->hold.z;
    p.yawDegrees = box->yawDegrees;
  }
  return true;
}

// --- the geometry

namespace {

// A cell's contribution to one kind of box; equal descriptors merge into larger boxes.
struct Slab {
  bool present = false;
  float y0 = 0, y1 = 0;
  Surface surface = Surface::Concrete;
  const char* name = "";
  // Names are compared by their characters, since equal literals need not share an address. Exact
  // float comparison works because like cells get their heights from the same expressions.
  bool operator==(const Slab& o) const {
    return present == o.present && y0 == o.y0 && y1 == o.y1 && surface == o.surface &&
           std::string_view(name) == o.name;
  }
};

// Greedy merge of equal neighbouring cells into rectangles, at most kMaxRun cells a side: the
// renderer lights an object by its eight nearest lamps, so a box must not outgrow them.
constexpr int kMaxRun = 4;

// Scans row by row; the first free cell grows to the right, then downwards, so each present cell
// ends up in exactly one box. Six equal cells in a single row give a box of four and a box of two:
// with 2 m cells, x from 0 to 8 and from 8 to 12.
void mergeSlabs(const std::vector<Slab>& grid, int w, int h, int floor, BoxKind kind, float cell,
                std::vector<LayoutBox>& out) {
  std::vector<bool> used(grid.size(), false);
  auto idx = [w](int c, int r) { return static_cast<std::size_t>(r * w + c); };
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      const Slab& s = grid[idx(c, r)];
      if (!s.present || used[idx(c, r)]) continue;
      int c1 = c;
      while (c1 + 1 < w && c1 + 1 - c < kMaxRun && !used[idx(c1 + 1, r)] && grid[idx(c1 + 1, r)] == s) ++c1;
      int r1 = r;
      for (;;) {
        if (r1 + 1 >= h || r1 + 1 - r >= kMaxRun) break;
        bool rowOk = true;
        // A further row joins only if it matches over the full width found above; taking part of
        // it would make the box cover cells that differ or already belong to another box.
        for (int x = c; x <= c1 && rowOk; ++x) rowOk = !used[idx(x, r1 + 1)] && grid[idx(x, r1 + 1)] == s;
        if (!rowOk) break;
        ++r1;
      }
      for (int y = r; y <= r1; ++y)
        for (int x = c; x <= c1; ++x) used[idx(x, y)] = true;
      LayoutBox b;
      b.min = Vec3(static_cast<float>(c) * cell, s.y0, static_cast<float>(r) * cell);
      b.max = Vec3(static_cast<float>(c1 + 1) * cell, s.y1, static_cast<float>(r1 + 1) * cell);
      b.kind = kind;
      b.surface = s.surface;
      b.floor = floor;
      b.name = s.name;
      out.push_back(std::move(b));
    }
}

// Looks at the four direct neighbours only, not the diagonals. buildLayout uses it to find the
// cells that form the sides of the pit.
bool nextToTrack(const FloorPlan& fp, int c, int r) {
  return fp.at(c + 1, r).kind == CellKind::Track || fp.at(c - 1, r).kind == CellKind::Track ||
         fp.at(c, r + 1).kind == CellKind::Track || fp.at(c, r - 1).kind == CellKind::Track;
}

bool nextToFinish(const FloorPlan& fp, int c, int r) {
  const int dc[4] = {1, -1, 0, 0}, dr[4] = {0, 0, 1, -1};
  for (int i = 0; i < 4; ++i) {
    const Cell& n = fp.at(c + dc[i], r + dr[i]);
    if (n.kind == CellKind::Floor && (n.surface == Surface::Tiles || n.surface == Surface::Wood)) return true;
  }
  return false;
}

DoorKind doorKindOf(char s) {
  switch (s) {
    case 'R': return DoorKind::Red;
    case 'B': return DoorKind::Blue;
    case 'Y': return DoorKind::Security;
    case 'C': return DoorKind::ControlRoom;
    case 'W': return DoorKind::Double;
    case 'K': return DoorKind::Keypad;
    case 'M': return DoorKind::Metal;
    case 'G': return DoorKind::Garage;
    case 'S': return DoorKind::SecretGate;
    default: return DoorKind::Single;
  }
}

// Single and control room doors share an object name, so the name alone does not tell them apart;
// the door's kind and number do.
std::string doorObjectName(DoorKind k) {
  switch (k) {
    case DoorKind::Single: return "DoorParent";
    case DoorKind::Red: return "RedDoorParent";
    case DoorKind::Blue: return "BlueDoorParent";
    case DoorKind::Security: return "SecurityDoorParent";
    case DoorKind::ControlRoom: return "DoorParent";
    case DoorKind::Double: return "DoubleDoorParent";
    case DoorKind::Keypad: return "KeypadDoor";
    case DoorKind::Metal: return "MetalDoor";
    case DoorKind::Garage: return "GarageDoor";
    case DoorKind::SecretGate: return "SecretGate";
  }
  return "DoorParent";
}

// These kinds are numbered in the first pass at the end of buildLayout. Double doors are numbered
// after them, and the remaining kinds get no number there.
bool isNumberedSingle(DoorKind k) {
  return k == DoorKind::Single || k == DoorKind::Red || k == DoorKind::Blue ||
         k == DoorKind::Security || k == DoorKind::ControlRoom;
}

// The main exit is a real opening in the outer wall, shut by the main door standing in front
// of it: a lintel, jambs where the wall goes on, and a floor the navmesh leaves out (nobody
// walks there until the escape).
void exitOpening(const FacilityPlan& plan, const FloorPlan& fp, int f, int c, int r, std::vector<LayoutBox>& out) {
  const float cs = plan.cellSize, y0 = plan.levelOf(f), jamb = 0.2f;
  const Vec3 lo(static_cast<float>(c) * cs, y0, static_cast<float>(r) * cs);
  const Vec3 hi = lo + Vec3(cs, plan.wallHeight, cs);
  out.push_back({Vec3(lo.x, y0 + plan.doorHeight, lo.z), hi, BoxKind::DoorFrame, Surface::Concrete, f, "DoorFrame"});
  out.push_back({Vec3(lo.x, y0 - plan.slabThickness, lo.z), Vec3(hi.x, y0, hi.z), BoxKind::Floor, Surface::Concrete, f,
                 "ExitFloor"});
  // The inside test matters because at() also answers for positions off the plan; a jamb should
  // stand only against a wall that is really drawn.
  auto wallAt = [&](int cc, int rr) { return fp.inside(cc, rr) && fp.at(cc, rr).kind == CellKind::Wall; };
  // The opening runs along x when both side neighbours are drawn as wall or exit. In "#XX#" that
  // holds for both cells: the left one gets a jamb on its left, the right one on its right, and
  // none stands in the middle. Otherwise the opening is taken to run along z.
  const bool alongX = fp.inside(c - 1, r) && (fp.at(c - 1, r).kind == CellKind::Exit || wallAt(c - 1, r)) &&
                      fp.inside(c + 1, r) && (fp.at(c + 1, r).kind == CellKind::Exit || wallAt(c + 1, r));
  const float top = y0 + plan.doorHeight;
  if (alongX) {
    if (wallAt(c - 1, r)) out.push_back({lo, Vec3(lo.x + jamb, top, hi.z), BoxKind::DoorFrame, Surface::Concrete, f, "DoorFrame"});
    if (wallAt(c + 1, r)) out.push_back({Vec3(hi.x - jamb, y0, lo.z), Vec3(hi.x, top, hi.z), BoxKind::DoorFrame, Surface::Concrete, f, "DoorFrame"});
  } else {
    if (wallAt(c, r - 1)) out.push_back({lo, Vec3(hi.x, top, lo.z + jamb), BoxKind::DoorFrame, Surface::Concrete, f, "DoorFrame"});
    if (wallAt(c, r + 1)) out.push_back({Vec3(lo.x, y0, hi.z - jamb), Vec3(hi.x, top, hi.z), BoxKind::DoorFrame, Surface::Concrete, f, "DoorFrame"});
  }
}

// Track that runs off the plan goes on as a tunnel: the train waits in it out of sight and
// leaves through it, instead of passing through a wall.
void trackTunnel(const FacilityPlan& plan, const FloorPlan& fp, int f, int c, int r, std::vector<LayoutBox>& out) {
  constexpr float kLength = 90.f;
  const float cs = plan.cellSize, y0 = plan.levelOf(f), slab = plan.slabThickness;
  const float pit = y0 - plan.pitDepth, top = y0 + plan.wallHeight;
  // The tunnel leads away from the border the cell touches, and columns are tested first, so a
  // corner cell gets one tunnel, along x. Track inside the plan touches no border and returns just
  // below.
  const int dc = c == 0 ? -1 : c == fp.width - 1 ? 1 : 0;
  const int dr = dc != 0 ? 0 : r == 0 ? -1 : r == fp.height - 1 ? 1 : 0;
  if (dc == 0 && dr == 0) return;
  // From the plan's edge outwards; the cell itself is the station's own pit.
  Vec3 lo(static_cast<float>(c) * cs, 0.f, static_cast<float>(r) * cs), hi = lo + Vec3(cs, 0.f, cs);
  // The near edge has to be copied before the far one moves: for column 0 the box becomes x from
  // -90 to 0, entirely outside the plan. The three lines below do the same for the other
  // directions.
  if (dc < 0) hi.x = lo.x, lo.x -= kLength;
  if (dc > 0) lo.x = hi.x, hi.x += kLength;
  if (dr < 0) hi.z = lo.z, lo.z -= kLength;
  if (dr > 0) lo.z = hi.z, hi.z += kLength;
  auto box = [&](Vec3 a, Vec3 b, BoxKind kind, const char* name) { out.push_back({a, b, kind, Surface::Concrete, f, name}); };
  box(Vec3(lo.x, pit - slab, lo.z), Vec3(hi.x, pit, hi.z), BoxKind::Pit, "Floor");
  box(Vec3(lo.x, top, lo.z), Vec3(hi.x, top + slab, hi.z), BoxKind::Ceiling, "Ceiling");
  // Side walls where the run of track ends, and a cap far down the tunnel.
  const float t = 0.3f;
  auto track = [&](int cc, int rr) { return fp.inside(cc, rr) && fp.at(cc, rr).kind == CellKind::Track; };
  if (dc != 0) {
    // A side wall is built only where no track cell lies alongside, so tracks side by side share
    // one wide tunnel instead of being walled off from each other.
    if (!track(c, r - 1)) box(Vec3(lo.x, pit, lo.z - t), Vec3(hi.x, top, lo.z), BoxKind::Wall, "Wall");
    if (!track(c, r + 1)) box(Vec3(lo.x, pit, hi.z), Vec3(hi.x, top, hi.z + t), BoxKind::Wall, "Wall");
    // The cap starts where the tunnel ends and reaches the wall thickness past both sides, which
    // closes the corners with the side walls.
    const float capX = dc < 0 ? lo.x - t : hi.x;
    box(Vec3(capX, pit, lo.z - t), Vec3(capX + t, top, hi.z + t), BoxKind::Wall, "Wall");
  } else {
    if (!track(c - 1, r)) box(Vec3(lo.x - t, pit, lo.z), Vec3(lo.x, top, hi.z), BoxKind::Wall, "Wall");
    if (!track(c + 1, r)) box(Vec3(hi.x, pit, lo.z), Vec3(hi.x + t, top, hi.z), BoxKind::Wall, "Wall");
    const float capZ = dr < 0 ? lo.z - t : hi.z;
    box(Vec3(lo.x - t, pit, capZ), Vec3(hi.x + t, top, capZ + t), BoxKind::Wall, "Wall");
  }
}

}  // namespace

// Builds each floor in turn: cells become slabs, equal slabs merge into boxes, then come doors,
// lockers, lamps and the cabin. Expects a plan that passed parseFacilityPlan. Double doors are set
// aside until all floors are done, because their numbers follow those of the single doors.
FacilityLayout buildLayout(const FacilityPlan& plan) {
  FacilityLayout out;
  const float cs = plan.cellSize;
  const float jamb = 0.3f;
  std::vector<DoorSlot> doubles;
  for (int f = 1; f <= FacilityPlan::kFloors; ++f) {
    const FloorPlan& fp = plan.floor(f);
    const int w = fp.width, h = fp.height;
    const float y0 = plan.levelOf(f);
    const float slab = plan.slabThickness;
    const float pitFloor = y0 - plan.pitDepth;
    std::vector<Slab> floors(static_cast<std::size_t>(w * h)), walls(floors.size()),
        ceilings(floors.size()), pits(floors.size());
    auto idx = [w](int c, int r) { return static_cast<std::size_t>(r * w + c); };
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) {
        const Cell& cell = fp.at(c, r);
        if (cell.kind == CellKind::Outside) continue;
        // Cells beside the track reach down to the underside of the pit instead of one slab
        // thickness, so their sides form the pit's walls. Without this there would be a gap
        // between the station floor and the pit floor.
        bool deep = nextToTrack(fp, c, r);
        if (fp.walkable(c, r)) {
          Slab& s = floors[idx(c, r)];
          s.present = true;
          s.y0 = deep ? pitFloor - slab : y0 - slab;
          s.y1 = y0;
          s.surface = cell.surface;
          s.name = cell.surface == Surface::Metal ? "MetalSP" : "Floor";
        } else if (cell.kind == CellKind::Exit) {
          exitOpening(plan, fp, f, c, r, out.boxes);
        } else if (cell.kind == CellKind::Wall) {
          Slab& s = walls[idx(c, r)];
          s.present = true;
          s.y0 = deep ? pitFloor - slab : y0 - slab;
          s.y1 = y0 + plan.wallHeight;
          // One painted side is enough: a wall cell is a single box with one surface, so a wall
          // between a tiled room and a concrete one is painted on both faces.
          s.surface = nextToFinish(fp, c, r) ? Surface::Painted : Surface::Concrete;
          s.name = "Wall";
        } else if (cell.kind == CellKind::Track) {
          trackTunnel(plan, fp, f, c, r, out.boxes);
          Slab& s = pits[idx(c, r)];
          s.present = true;
          s.y0 = pitFloor - slab;
          s.y1 = pitFloor;
          s.surface = Surface::Concrete;
          s.name = "Floor";
        }
        // Reached by every cell but Outside, walls and exits included, so the ceiling runs on over
        // the walls without gaps.
        Slab& ceil = ceilings[idx(c, r)];
        ceil.present = true;
        ceil.y0 = y0 + plan.wallHeight;
        ceil.y1 = ceil.y0 + slab;
        ceil.surface = (cell.kind == CellKind::Floor &&
                        (cell.surface == Surface::Tiles || cell.surface == Surface::Wood))
                           ? Surface::Painted
                           : Surface::Concrete;
        ceil.name = "Ceiling";
      }
    // One grid for each kind, so boxes of different kinds never merge, even where their heights
    // and surfaces agree.
    mergeSlabs(floors, w, h, f, BoxKind::Floor, cs, out.boxes);
    mergeSlabs(pits, w, h, f, BoxKind::Pit, cs, out.boxes);
    mergeSlabs(walls, w, h, f, BoxKind::Wall, cs, out.boxes);
    mergeSlabs(ceilings, w, h, f, BoxKind::Ceiling, cs, out.boxes);

    // Doors: neighbouring cells of the same letter make one door.
    std::vector<bool> seen(floors.size(), false);
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) {
        const Cell& cell = fp.at(c, r);
        if (cell.kind != CellKind::Door || seen[idx(c, r)]) continue;
        DoorSlot door;
        door.kind = doorKindOf(cell.symbol);
        door.floor = f;
        // A flood fill over direct neighbours with the same symbol. Comparing the symbol and not
        // just the kind keeps a red door next to a blue one as two doors. Cells are marked when
        // pushed, so none enters the list twice.
        std::vector<CellPos> stack{{f, c, r}};
        seen[idx(c, r)] = true;
        while (!stack.empty()) {
          CellPos p = stack.back();
          stack.pop_back();
          door.cells.push_back(p);
          const int dc[4] = {1, -1, 0, 0}, dr[4] = {0, 0, 1, -1};
          for (int i = 0; i < 4; ++i) {
            int nc = p.col + dc[i], nr = p.row + dr[i];
            if (fp.inside(nc, nr) && !seen[idx(nc, nr)] && fp.at(nc, nr).symbol == cell.symbol) {
              seen[idx(nc, nr)] = true;
              stack.push_back({f, nc, nr});
            }
          }
        }
        // After sorting, the first and last cells are the two ends of the opening, and the lintel
        // and jambs are measured from them. This expects a door drawn as a straight run.
        std::sort(door.cells.begin(), door.cells.end());
        const CellPos& first = door.cells.front();
        bool spansX;
        if (door.cells.size() > 1) {
          spansX = door.cells[1].row == first.row;
        } else {
          // One cell has no direction of its own, so the walls decide: with walls to the west and
          // east the door spans x, otherwise it spans z.
          bool wallsEW = fp.at(c - 1, r).kind == CellKind::Wall && fp.at(c + 1, r).kind == CellKind::Wall;
          spansX = wallsEW;
        }
        door.yawDegrees = spansX ? 0.f : 90.f;
        Vec3 sum(0.f);
        for (const CellPos& p : door.cells) sum += plan.cellCenter(p);
        door.position = sum / static_cast<float>(door.cells.size());
        // The clear width is the run of cells less a jamb at each end. With 2 m cells a one-cell
        // single door gets 2 - 2 x 0.3 = 1.4 m, and a two-cell door 4 - 2 x 0.2 = 3.6 m.
        float along = static_cast<float>(door.cells.size()) * cs;
        float j = door.kind == DoorKind::Double || door.cells.size() > 1 ? 0.2f : jamb;
        door.width = along - 2.f * j;
        door.objectName = doorObjectName(door.kind);
        // Lintel over the whole opening, jambs at its two ends. The secret gate's are finished
        // like the wall around them, so that shut it reads as more wall.
        const Surface frame = door.kind == DoorKind::SecretGate && nextToFinish(fp, c, r) ? Surface::Painted
                                                                                        : Surface::Concrete;
        Vec3 lo(static_cast<float>(door.cells.front().col) * cs, y0 + plan.doorHeight,
                static_cast<float>(door.cells.front().row) * cs);
        Vec3 hi(static_cast<float>(door.cells.back().col + 1) * cs, y0 + plan.wallHeight,
                static_cast<float>(door.cells.back().row + 1) * cs);
        LayoutBox lintel{lo, hi, BoxKind::DoorFrame, frame, f, "DoorFrame"};
        out.boxes.push_back(lintel);
        Vec3 jlo(lo.x, y0, lo.z), jhi(hi.x, y0 + plan.doorHeight, hi.z);
        if (spansX) {
          out.boxes.push_back({jlo, Vec3(jlo.x + j, jhi.y, jhi.z), BoxKind::DoorFrame, frame, f, "DoorFrame"});
          out.boxes.push_back({Vec3(jhi.x - j, jlo.y, jlo.z), jhi, BoxKind::DoorFrame, frame, f, "DoorFrame"});
        } else {
          out.boxes.push_back({jlo, Vec3(jhi.x, jhi.y, jlo.z + j), BoxKind::DoorFrame, frame, f, "DoorFrame"});
          out.boxes.push_back({Vec3(jlo.x, jlo.y, jhi.z - j), jhi, BoxKind::DoorFrame, frame, f, "DoorFrame"});
        }
        if (door.kind == DoorKind::Double) doubles.push_back(door);
        else out.doors.push_back(door);
      }

    // Lockers against their walls, facing into the room.
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) {
        if (!fp.at(c, r).locker) continue;
        int dc = 0, dr = 0;
        if (!lockerWall(fp, c, r, dc, dr)) continue;
        LockerSlot l;
        l.floor = f;
        l.cell = {f, c, r};
        // dc and dr point at the wall, so this moves the locker from the centre of the cell
        // towards it and stops 0.35 m short of the wall's face: 0.65 m with 2 m cells.
        l.position = plan.cellCenter(l.cell) + Vec3(dc, 0, dr) * (cs * 0.5f - 0.35f);
        // The negated direction turns the locker's front away from its wall. With the wall to the
        // east, atan2(-1, 0) gives -90, which becomes 270, west in yawFromFace's terms.
        l.yawDegrees = glm::degrees(std::atan2(static_cast<float>(-dc), static_cast<float>(-dr)));
        if (l.yawDegrees < 0) l.yawDegrees += 360.f;
        out.lockers.push_back(l);
      }

    // Lamps: about one every 6 m over each room, only where there is floor under them.
    for (const Room& room : fp.rooms) {
      int nc = room.col1 - room.col0 + 1, nr = room.row1 - room.row0 + 1;
      // One lamp for three cells, rounded, and at least one. A room 7 cells wide gives 2.33, so 2
      // lamps, standing 1.75 and 5.25 cells from its edge: the middles of two equal halves.
      int lx = std::max(1, static_cast<int>(std::lround(nc / 3.0))),
          lz = std::max(1, static_cast<int>(std::lround(nr / 3.0)));
      for (int i = 0; i < lx; ++i)
        for (int k = 0; k < lz; ++k) {
          float x = (static_cast<float>(room.col0) + (static_cast<float>(i) + 0.5f) * static_cast<float>(nc) / static_cast<float>(lx)) * cs;
          float z = (static_cast<float>(room.row0) + (static_cast<float>(k) + 0.5f) * static_cast<float>(nr) / static_cast<float>(lz)) * cs;
          CellPos under = plan.cellAt(Vec3(x, y0, z));
          const Cell& cell = fp.at(under.col, under.row);
          // A room's rectangle may cover walls, doors or the cabin, and a lamp that falls over one
          // of those is dropped, not moved. The cabin gets a lamp of its own below.
          if (cell.kind != CellKind::Floor && cell.kind != CellKind::Track) continue;
          out.lamps.push_back({f, Vec3(x, y0 + plan.wallHeight - 0.15f, z), room.name});
        }
    }
    Vec3 cabin(0.f);
    int n = 0;
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c)
        if (fp.at(c, r).kind == CellKind::Cabin) {
          cabin += plan.cellCenter({f, c, r});
          ++n;
        }
    // Guards the division. parseFacilityPlan demands a cabin on every floor, so for a plan it
    // accepted, cabinCenters holds one entry per floor and floor f is at index f - 1.
    if (n > 0) {
      cabin /= static_cast<float>(n);
      out.cabinCenters.push_back(cabin);
      out.lamps.push_back({f, cabin + Vec3(0, plan.wallHeight - 0.15f, 0), "Elevator"});
    }
  }
  // Door1..Door19 are the single doors in plan order, the double doors come after them.
  int number = 0;
  for (DoorSlot& d : out.doors)
    if (isNumberedSingle(d.kind)) d.number = ++number;
  // The doubles are appended here, so out.doors is not sorted by floor: they stand at the end, and
  // their numbers carry on from the last single door.
  for (DoorSlot& d : doubles) {
    d.number = ++number;
    out.doors.push_back(d);
  }
  return out;
}

void WalkGeometry::addBox(const Vec3& mn, const Vec3& mx) {
  // Taken before the corners are added, because the indices below count from this box's first
  // vertex. In the loop, bit 0 of i picks the x side, bit 1 the y and bit 2 the z: corner 5 has
  // the largest x and z and the smallest y.
  int base = static_cast<int>(vertices.size());
  for (int i = 0; i < 8; ++i)
    vertices.emplace_back((i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z);
  // Two triangles per face, wound outward.
  static const int faces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                  {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
  for (const auto& q : faces) {
    indices.insert(indices.end(), {base + q[0], base + q[1], base + q[2]});
    indices.insert(indices.end(), {base + q[0], base + q[2], base + q[3]});
  }
}

// Boxes go in whatever their kind, in layout order. Each adds 8 vertices and 36 indices, so box i
// owns the indices from 36 * i on, and a triangle can be traced back to its box.
WalkGeometry walkGeometry(const FacilityLayout& layout) {
  WalkGeometry g;
  for (const LayoutBox& b : layout.boxes) g.addBox(b.min, b.max);
  return g;
}

}  // namespace lk
