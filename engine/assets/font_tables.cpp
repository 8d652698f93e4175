/*
 * Checks a font's bytes from the front, first the header, then the table directory, then each
 * table's extent, and returns the first fault as text, with each size test placed ahead of the
 * reads it covers because the byte readers check no bounds.
 */
#include "engine/assets/font_tables.h"

#include <cstdint>

namespace Engine {
namespace {

std::uint32_t U16(std::span<const unsigned char> b, std::uint64_t at) {
  return (std::uint32_t{b[at]} << 8) | b[at + 1];
}

std::uint32_t U32(std::span<const unsigned char> b, std::uint64_t at) {
  return (U16(b, at) << 16) | U16(b, at + 2);
}

std::string Tag(std::span<const unsigned char> b, std::uint64_t at) {
  std::string tag;
  for (std::uint64_t i = 0; i < 4; ++i) {
    const unsigned char c = b[at + i];
    tag += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  }
  return tag;
}

}  // namespace

std::string FontTablesFault(std::span<const unsigned char> bytes) {
  const std::uint64_t size = bytes.size();
  if (size == 0) return "the file is empty";
  if (size < 12) return "too short for a font (" + std::to_string(size) + " bytes)";
  std::uint64_t start = 0;
  if (Tag(bytes, 0) == "ttcf") {
    // A collection: its first font is the one read.
    if (size < 16 || U32(bytes, 8) == 0) return "the collection header is cut off";
    start = U32(bytes, 12);
    if (start + 12 > size) return "the collection's first font lies past the end of the file";
  }
  const std::uint32_t version = U32(bytes, start);
  if (version != 0x00010000 && version != 0x74727565 && version != 0x4F54544F)
    return "not a TrueType or OpenType font";
  const std::uint64_t count = U16(bytes, start + 4);
  if (count == 0) return "the font has no tables";
  // Each record takes 16 bytes after a 12-byte header, so ten tables with `start` 0 need 172
  // bytes.
  if (start + 12 + 16 * count > size)
    return "the table directory (" + std::to_string(count) +
           " tables) runs past the end of the file";
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t record = start + 12 + 16 * i;
    // The sum is made in 64 bits: in 32 bits an offset of 0xFFFFFFF0 and a length of 0x20 would
    // wrap to 0x10 and pass.
    if (std::uint64_t{U32(bytes, record + 8)} + U32(bytes, record + 12) > size)
      return "the table \"" + Tag(bytes, record) + "\" lies past the end of the file";
  }
  return {};
}

}  // namespace Engine
