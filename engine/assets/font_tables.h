#pragma once
// A check of a font file's table directory before any reader is handed its bytes: every
// table the directory lists must lie within the file. Font readers trust these offsets,
// so a damaged or cut-off file could make them read past its end.

#include <span>
#include <string>

namespace Engine {

// What is wrong with `bytes` as a TrueType or OpenType font (or the first font of a
// collection), or "" when its table directory holds together.
std::string FontTablesFault(std::span<const unsigned char> bytes);

}  // namespace Engine
