// The screenshot writer: checksums on known inputs, and a PNG whose stored blocks read back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/render/Png.h"

namespace lk {
namespace {

// An image is encoded and then taken apart again by a small reader written here, so the encoder is
// checked against the PNG layout and not against itself. The reader walks the chunks, joins the
// IDAT data into one zlib stream, unpacks its stored blocks and hands back the raw rows. It
// understands only stored blocks, so an encoder that really compressed would need another reader.
// PNG's own numbers are big-endian, which be32 handles; the lengths inside the deflate blocks are
// little-endian and are put together by hand.
std::uint32_t be32(const std::uint8_t* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

TEST(RenderPng, ChecksumsMatchTheirReferenceValues) {
  const std::string iend = "IEND", wiki = "Wikipedia";
  EXPECT_EQ(crc32(reinterpret_cast<const std::uint8_t*>(iend.data()), iend.size()), 0xAE426082u);
  // The length is given as 9 so that the literal's closing zero byte stays out of the sum.
  EXPECT_EQ(crc32(reinterpret_cast<const std::uint8_t*>("123456789"), 9), 0xCBF43926u);
  EXPECT_EQ(adler32(reinterpret_cast<const std::uint8_t*>(wiki.data()), wiki.size()), 0x11E60398u);
}

// Walks the chunks, checks each CRC, and undoes the stored deflate blocks.
std::vector<std::uint8_t> decodeStored(const std::vector<std::uint8_t>& png, int& w, int& h) {
  static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  EXPECT_EQ(std::memcmp(png.data(), sig, 8), 0);
  std::vector<std::uint8_t> z;
  std::size_t pos = 8;
  std::string last;
  // 12 is the fixed cost of a chunk: 4 bytes each for length, type and CRC. A chunk without data
  // is exactly that long.
  while (pos + 12 <= png.size()) {
    std::uint32_t len = be32(&png[pos]);
    std::string type(reinterpret_cast<const char*>(&png[pos + 4]), 4);
    // The CRC covers the type and the data but not the length field, hence the start at pos + 4
    // and the size len + 4.
    EXPECT_EQ(crc32(&png[pos + 4], len + 4), be32(&png[pos + 8 + len])) << type;
    if (type == "IHDR") {
      w = static_cast<int>(be32(&png[pos + 8]));
      h = static_cast<int>(be32(&png[pos + 12]));
    }
    // Image data may be spread over several IDAT chunks; only the joined bytes form a complete
    // zlib stream.
    if (type == "IDAT") z.insert(z.end(), png.begin() + static_cast<long>(pos + 8), png.begin() + static_cast<long>(pos + 8 + len));
    last = type;
    pos += 12 + len;
  }
  EXPECT_EQ(last, "IEND");
  EXPECT_EQ(pos, png.size());
  std::vector<std::uint8_t> raw;
  std::size_t p = 2;  // zlib header
  bool final = false;
  int blocks = 0;
  // Each stored block opens with 5 bytes: a flag byte whose lowest bit marks the last block, the
  // length, and that length's complement.
  while (!final && p + 5 <= z.size()) {
    final = z[p] & 1;
    std::uint16_t n = static_cast<std::uint16_t>(z[p + 1] | (z[p + 2] << 8));
    std::uint16_t nn = static_cast<std::uint16_t>(z[p + 3] | (z[p + 4] << 8));
    // The cast matters because ~ widens n to int: for n = 0 it gives -1, which equals 65535 only
    // after narrowing.
    EXPECT_EQ(static_cast<std::uint16_t>(~n), nn);
    raw.insert(raw.end(), z.begin() + static_cast<long>(p + 5), z.begin() + static_cast<long>(p + 5 + n));
    p += 5 + n;
    ++blocks;
  }
  EXPECT_TRUE(final);
  // The stream ends with the Adler-32 of the unpacked bytes, stored big-endian, and nothing may
  // follow its 4 bytes.
  EXPECT_EQ(be32(&z[p]), adler32(raw.data(), raw.size()));
  EXPECT_EQ(p + 4, z.size());
  return raw;
}

TEST(RenderPng, AnImageReadsBackRowByRowAcrossSeveralBlocks) {
  // 150 rows of 601 bytes make 90150, and a stored block holds at most 65535.
  const int w = 200, h = 150;  // 90 KB of rows: more than one stored block
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w * h * 3));
  // Each byte is 48 more, modulo 256, than the one directly above it, so a row that is repeated or
  // out by one fails the comparison.
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i * 7 + i / 3);
  int gw = 0, gh = 0;
  std::vector<std::uint8_t> raw = decodeStored(encodePng(w, h, rgb), gw, gh);
  EXPECT_EQ(gw, w);
  EXPECT_EQ(gh, h);
  ASSERT_EQ(raw.size(), static_cast<std::size_t>(h * (w * 3 + 1)));
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = &raw[static_cast<std::size_t>(y * (w * 3 + 1))];
    ASSERT_EQ(row[0], 0) << "filter byte of row " << y;
    ASSERT_EQ(std::memcmp(row + 1, &rgb[static_cast<std::size_t>(y * w * 3)], static_cast<std::size_t>(w * 3)), 0)
        << "row " << y;
  }
}

}  // namespace
}  // namespace lk
