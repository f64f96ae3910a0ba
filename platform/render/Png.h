// A small PNG writer for screenshots: uncompressed (stored) deflate blocks, so it needs no
// compression library; a 1280x720 shot is about 2.7 MB.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lk {

std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0);
std::uint32_t adler32(const std::uint8_t* data, std::size_t size);

// `rgb` holds width * height * 3 bytes, rows top to bottom.
std::vector<std::uint8_t> encodePng(int width, int height, const std::vector<std::uint8_t>& rgb);
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);

}  // namespace lk
