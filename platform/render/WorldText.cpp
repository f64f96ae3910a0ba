/*
 * Turns strings into meshes of small quads and keeps one such mesh in step with the Text on the
 * same object. The glyph art is packed once into bit rows, which buildWorldTextMesh lays out line
 * by line, behind them an optional plate. Awake sets up the child object, mesh and materials, and
 * refresh does nothing before that. From then on refresh, called on enabling, in LateUpdate and
 * from the inspector, compares the wanted look and text with those last built and calls rebuild
 * only when they differ.
 */
#include "platform/render/WorldText.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"

namespace lk {
namespace {

constexpr int kGlyphW = 5, kGlyphH = 7;
constexpr int kAdvance = kGlyphW + 1;  // font pixels from one glyph to the next
// Leaves two blank rows between lines.
constexpr int kLineAdvance = kGlyphH + 2;

// Rows run from top to bottom. Each string needs at least kGlyphW characters, because bitsOf reads
// that many without checking the length.
struct GlyphArt {
  char c;
  const char* rows[kGlyphH];
};

// '#' is a lit pixel. Lower case letters share the capitals.
constexpr GlyphArt kArt[] = {
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {'D', {"###  ", "#  # ", "#   #", "#   #", "#   #", "#  # ", "###  "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "#   #", "##  #", "# # #", "#  ##", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {' ', {"     ", "     ", "     ", "     ", "     ", "     ", "     "}},
    {':', {"     ", "  #  ", "  #  ", "     ", "  #  ", "  #  ", "     "}},
    {';', {"     ", " ##  ", " ##  ", "     ", " ##  ", "  #  ", " #   "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
    {',', {"     ", "     ", "     ", "     ", " ##  ", "  #  ", " #   "}},
    {'-', {"     ", "     ", "     ", " ### ", "     ", "     ", "     "}},
    {'+', {"     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     "}},
    {'=', {"     ", "     ", "#####", "     ", "#####", "     ", "     "}},
    {'*', {"     ", "  #  ", "# # #", " ### ", "# # #", "  #  ", "     "}},
    {'#', {" # # ", " # # ", "#####", " # # ", "#####", " # # ", " # # "}},
    {'_', {"     ", "     ", "     ", "     ", "     ", "     ", "#####"}},
    {'!', {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "}},
    {'?', {" ### ", "#   #", "    #", "   # ", "  #  ", "     ", "  #  "}},
    {'/', {"    #", "    #", "   # ", "  #  ", " #   ", "#    ", "#    "}},
    {'\'', {"  #  ", "  #  ", "     ", "     ", "     ", "     ", "     "}},
    {'"', {" # # ", " # # ", "     ", "     ", "     ", "     ", "     "}},
    {'(', {"   # ", "  #  ", " #   ", " #   ", " #   ", "  #  ", "   # "}},
    {')', {" #   ", "  #  ", "   # ", "   # ", "   # ", "  #  ", " #   "}},
    {'<', {"   # ", "  #  ", " #   ", "#    ", " #   ", "  #  ", "   # "}},
    {'>', {" #   ", "  #  ", "   # ", "    #", "   # ", "  #  ", " #   "}},
    {'%', {"##   ", "##  #", "   # ", "  #  ", " #   ", "#  ##", "   ##"}},
};
// What a character the font lacks looks like: it shows that something is there.
constexpr GlyphArt kMissing = {'\0', {"#####", "#   #", "#   #", "#   #", "#   #", "#   #", "#####"}};

using Glyph = std::array<std::uint8_t, kGlyphH>;  // one bit per column, bit 0 the leftmost

// Sets bit c for a '#' in column c: " ### " lights columns 1 to 3 and becomes 2 + 4 + 8 = 14.
constexpr Glyph bitsOf(const GlyphArt& art) {
  Glyph g{};
  for (int r = 0; r < kGlyphH; ++r)
    for (int c = 0; c < kGlyphW; ++c)
      if (art.rows[r][c] == '#') g[static_cast<std::size_t>(r)] |= static_cast<std::uint8_t>(1u << c);
  return g;
}

// Glyphs are indexed by ASCII code. The known flags tell a space, whose bits are all zero on
// purpose, from a character that has no art and should draw as the box.
struct Font {
  std::array<Glyph, 128> glyphs{};
  std::array<bool, 128> known{};
  Glyph missing = bitsOf(kMissing);
};

// Built on the first call and kept for the rest of the program, so references into it stay valid.
// The art's characters index 128-entry arrays unchecked and must therefore be plain ASCII.
const Font& font() {
  static const Font f = [] {
    Font out;
    for (const GlyphArt& a : kArt) {
      auto i = static_cast<std::size_t>(static_cast<unsigned char>(a.c));
      out.glyphs[i] = bitsOf(a);
      out.known[i] = true;
    }
    return out;
  }();
  return f;
}

// The range test has to come before the lookup: the byte 0xC3, which starts a UTF-8 "é", is 195
// and lies past the end of both arrays.
const Glyph& glyphFor(unsigned char c) {
  const Font& f = font();
  if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
  if (c < 128 && f.known[c]) return f.glyphs[c];
  return f.missing;
}

// Lines as byte strings, one entry per character; a UTF-8 sequence counts as one (unknown)
// character so an accented letter takes one box, not two.
std::vector<std::string> splitLines(std::string_view text) {
  // Starts with one empty line so that back() is valid from the first character; "A\n" yields two
  // lines, the second empty.
  std::vector<std::string> lines(1);
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    // Bytes of the form 10xxxxxx continue a UTF-8 sequence and are dropped below: "é" is C3 A9,
    // and only C3 stays to draw one box. Dropping '\r' makes "\r\n" a single break.
    if (c == '\n') lines.emplace_back();
    else if (c == '\r' || (c & 0xC0) == 0x80) continue;
    else lines.back().push_back(static_cast<char>(c));
  }
  return lines;
}

// A rectangle in reading space (x to the reader's right, y up, font pixels) as two triangles
// facing the reader.
void addQuad(std::vector<Vertex>& v, std::vector<std::uint32_t>& idx, float x0, float y0, float x1, float y1,
             float pixel, float depth, float side, const Vec3& normal) {
  // Scales font pixels to world units, with side mirroring x. The winding's normal has z of sign
  // -side, so side and normal must change together: -1 goes with +Z and 1 with -Z.
  auto at = [&](float x, float y) { return Vec3(x * pixel * side, y * pixel, depth); };
  // Read before the vertices are added, so the indices point at this quad and calls can keep
  // appending to the same buffers.
  auto base = static_cast<std::uint32_t>(v.size());
  // Bottom-left, top-left, top-right, bottom-right: counter-clockwise about the normal, the
  // winding every mesh here uses for its outside.
  v.push_back({at(x0, y0), normal, {0.f, 0.f}});
  v.push_back({at(x0, y1), normal, {0.f, 1.f}});
  v.push_back({at(x1, y1), normal, {1.f, 1.f}});
  v.push_back({at(x1, y0), normal, {1.f, 0.f}});
  idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Keeps just the horizontal part of the anchor, as the block is centred vertically on the origin
// in any case. Anchors not listed count as centred.
int alignOf(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperLeft:
    case TextAnchor::MiddleLeft:
    case TextAnchor::LowerLeft: return -1;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight: return 1;
    default: return 0;
  }
}

// The Text to draw: none when it is gone, disabled or fully transparent.
const Text* shown(const Ref<Text>& ref) {
  const Text* t = ref.get();
  return t && t->enabled() && t->color.a > 0.f ? t : nullptr;
}

}  // namespace

// Replaces whatever the buffers held. The plate's indices go in first, so plateIndexCount marks
// the point where the glyphs begin and the caller can give each part its own material.
void buildWorldTextMesh(std::string_view text, const WorldTextLayout& layout, std::vector<Vertex>& vertices,
                        std::vector<std::uint32_t>& indices, std::size_t& plateIndexCount) {
  vertices.clear();
  indices.clear();
  plateIndexCount = 0;
  std::vector<std::string> lines = splitLines(text);
  std::size_t longest = 0;
  bool any = false;
  for (const std::string& l : lines) {
    longest = std::max(longest, l.size());
    any = any || !l.empty();
  }
  // Text that is empty or holds nothing but line breaks gives no geometry at all, not even a
  // plate. A line of spaces counts as text and still gets one.
  if (!any) return;

  // The lower limit keeps a zero or negative height from collapsing or mirroring the glyphs. A
  // height of 0.1 makes a font pixel about 0.0143.
  const float pixel = std::max(layout.charHeight, 1e-4f) / static_cast<float>(kGlyphH);
  // Reading right is the viewer's right: -X seen from the front (+Z), +X seen from the back.
  const float side = layout.flip ? 1.f : -1.f;
  const Vec3 normal = layout.flip ? -kForward : kForward;
  // The last glyph has no gap after it, so three characters take 3 * 6 - 1 = 17 pixels. Zero needs
  // its own case because the unsigned subtraction would wrap to a huge number.
  auto widthOf = [](std::size_t n) { return n == 0 ? 0.f : static_cast<float>(n * kAdvance - 1); };
  const float blockW = widthOf(longest);
  // Removes the blank rows after the last line: two lines are 2 * 9 - 2 = 16 pixels high.
  const float blockH = static_cast<float>(static_cast<int>(lines.size()) * kLineAdvance - (kLineAdvance - kGlyphH));

  if (layout.plate) {
    float pad = std::max(layout.padding, 0.f);
    // A hair behind the glyphs, so the two never fight for the same depth.
    addQuad(vertices, indices, -blockW * 0.5f - pad, -blockH * 0.5f - pad, blockW * 0.5f + pad, blockH * 0.5f + pad,
            pixel, -normal.z * pixel * 0.1f, side, normal);
    plateIndexCount = indices.size();
  }

  float top = blockH * 0.5f;
  for (const std::string& line : lines) {
    float w = widthOf(line.size());
    // Short lines are placed within the widest one. With a block of 17 and a line of 11, left
    // starts at -8.5, right at -2.5 and centre at -5.5.
    float left = layout.align < 0 ? -blockW * 0.5f : layout.align > 0 ? blockW * 0.5f - w : -w * 0.5f;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const Glyph& g = glyphFor(static_cast<unsigned char>(line[i]));
      float gx = left + static_cast<float>(i * kAdvance);
      for (int r = 0; r < kGlyphH; ++r) {
        std::uint8_t bits = g[static_cast<std::size_t>(r)];
        // Row 0 is the top of the glyph, so y falls as r grows.
        float y1 = top - static_cast<float>(r), y0 = y1 - 1.f;
        // One quad per run of lit pixels in the row.
        for (int c = 0; c < kGlyphW;) {
          if (!(bits & (1u << c))) {
            ++c;
            continue;
          }
          // Finds the end of the run, one past its last lit pixel: " ### " becomes a single quad
          // from 1 to 4, while "#   #" needs two. This keeps the mesh much smaller than a quad per
          // pixel would.
          int end = c;
          while (end < kGlyphW && (bits & (1u << end))) ++end;
          addQuad(vertices, indices, gx + static_cast<float>(c), y0, gx + static_cast<float>(end), y1, pixel, 0.f, side,
                  normal);
          c = end;
        }
      }
    }
    top -= static_cast<float>(kLineAdvance);
  }
}

// Copies only the settings. The mesh, materials, child and build state start out empty, so a copy
// never writes into the original's mesh; its own Awake fills them in.
WorldText::WorldText(const WorldText& other)
    : Behaviour<WorldText>(other),
      charHeight(other.charHeight),
      flip(other.flip),
      background(other.background),
      padding(other.padding),
      offset(other.offset) {}

void WorldText::Awake() {
  text_ = object().get<Text>();
  // A copy of a labelled object brings its own mesh child along: take it over.
  Object* child = nullptr;
  // Both the name and a MeshRenderer are required, so an unrelated child that shares the name is
  // left alone. If several match, the last one is used.
  for (Transform* t : transform().children())
    if (t->object().name() == kMeshObjectName && t->object().get<MeshRenderer>()) child = &t->object();
  if (!child) child = &world().create(std::string(kMeshObjectName), &object());
  child_ = *child;
  MeshRenderer* r = child->get<MeshRenderer>();
  if (!r) r = &child->add<MeshRenderer>();
  renderer_ = r;
  // Made anew even for a child that was taken over, whose renderer may still point at the mesh and
  // materials of the label it was copied from.
  mesh_ = std::make_shared<Mesh>();
  material_ = std::make_shared<Material>(Shader::find("Unlit"));
  plate_ = std::make_shared<Material>(Shader::find("Unlit"));
  r->mesh = mesh_;
  // The order must match the submeshes set in rebuild: plate first, then glyphs.
  r->materials = {plate_, material_};
  // The new mesh is empty, so the next refresh has to build whatever was built before.
  everBuilt_ = false;
}

// Refreshing here applies changes made while the label was off without waiting for LateUpdate.
void WorldText::OnEnable() {
  if (MeshRenderer* r = renderer_.get()) r->setEnabled(true);
  refresh();
}

// Hides only the renderer. The mesh and the record of what it shows remain, so enabling again
// without changes rebuilds nothing.
void WorldText::OnDisable() {
  if (MeshRenderer* r = renderer_.get()) r->setEnabled(false);
}

void WorldText::OnDestroy() {
  // Only when the component goes alone; with its object the child goes anyway.
  if (Object* c = child_.get(); c && !object().destroyed()) world().destroy(*c);
}

// Polling means that code changing the Text or the settings has no need to notify this component.
void WorldText::LateUpdate() { refresh(); }

void WorldText::refresh() {
  if (!mesh_) return;
  // Looks again while there is no Text, so one added after Awake is still picked up.
  if (!text_) text_ = object().get<Text>();
  // Runs every frame on every label: compares in place, copies only on a change.
  Look look = wanted();
  // A view into the Text's own string, used only within this call; rebuild copies it for later
  // comparison.
  std::string_view text = wantedText();
  if (everBuilt_ && look == built_ && text == builtText_) return;
  rebuild(look, text);
}

// A hidden Text reads as empty, and empty text builds no geometry, so the plate disappears along
// with the glyphs.
std::string_view WorldText::wantedText() const {
  const Text* t = shown(text_);
  return t ? std::string_view(t->text) : std::string_view();
}

// While the Text is hidden, its colour and alignment stay at the defaults, so changing them then
// causes no rebuild.
WorldText::Look WorldText::wanted() const {
  Look l;
  if (const Text* t = shown(text_)) {
    l.color = t->color;
    l.align = alignOf(t->alignment);
  }
  l.background = background;
  l.charHeight = charHeight;
  l.padding = padding;
  l.flip = flip;
  l.offset = offset;
  return l;
}

void WorldText::rebuild(const Look& look, std::string_view text) {
  WorldTextLayout layout;
  layout.charHeight = look.charHeight;
  layout.flip = look.flip;
  layout.align = look.align;
  layout.plate = look.background.a > 0.f;
  layout.padding = look.padding;
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
  std::size_t plate = 0;
  buildWorldTextMesh(text, layout, vertices, indices, plate);
  // Counted before the vectors are moved into the mesh, after which their sizes can no longer be
  // relied on.
  auto total = static_cast<std::uint32_t>(indices.size());
  mesh_->setData(std::move(vertices), std::move(indices));
  auto p = static_cast<std::uint32_t>(plate);
  // Without a plate p is 0: the first range is empty and the second covers everything, so the
  // glyphs remain submesh 1 and keep their material.
  mesh_->setSubmeshes({{0, p}, {p, total - p}});
  material_->setColor(look.color);
  plate_->setColor(look.background);
  // The offset moves the child object and is not baked into the vertices, which stay centred on
  // its origin.
  if (Object* c = child_.get()) c->transform().setLocalPosition(look.offset);
  built_ = look;
  builtText_.assign(text);
  everBuilt_ = true;
}

void WorldText::inspect(Inspector& in) {
  in.field("charHeight", charHeight);
  in.field("flip", flip);
  // Colour and alpha are shown as separate fields, so the colour is edited in a copy and joined
  // with the unchanged alpha afterwards. The next refresh notices the edits by comparison.
  Vec3 plate(background);
  in.field("background", plate);
  background = Vec4(plate, background.a);
  in.field("backgroundAlpha", background.a);
  in.field("padding", padding);
  in.field("offset", offset);
  in.op("Refresh", [this] { refresh(); });
}

}  // namespace lk
