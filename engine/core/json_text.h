#pragma once
// Reading JSON text into documents. The JSON library's own reader is exact but slow
// (reading the templates was half of a start-up), so well-formed text is read by a
// quicker reader into the very same document: the same values, the same number types
// (unsigned, signed, floating point), the same later member for a repeated key. Text
// that reader does not take (a fault, a byte-order mark, an integer that overflows, a
// very long number, very deep nesting) goes to the library's reader, so every fault is
// still the library's, with its message and its byte.

#include <string_view>

#include "engine/core/json_fwd.h"

namespace Engine::JsonText {

// The document in `text`, as Json::parse(text) reads it; throws its faults.
Json Parse(std::string_view text);
// The document in `text`, or a discarded value on a fault, as
// Json::parse(text, nullptr, false) reads it.
Json ParseOrDiscarded(std::string_view text);
// The quick reader alone: true with the document in `out` when it takes `text`; false
// (with `out` unspecified) when `text` is left to the library's reader.
bool TryQuickParse(std::string_view text, Json& out);

}  // namespace Engine::JsonText
