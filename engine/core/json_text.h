#pragma once
// Reading JSON text into documents. The JSON library's own reader is exact but slow
// (reading the templates was half of a start-up), so well-formed text is read by a
// quicker reader into the very same document: the same values, the same number types
// (unsigned, signed, floating point), the same later member for a repeated key. Text
// that reader does not take (a fault, a byte-order mark, an integer that overflows, a
// very long number, very deep nesting) goes to the library's reader, so every fault is
// still the library's, with its message and its byte.

#include <nlohmann/json_fwd.hpp>
#include <string_view>

namespace Engine::JsonText {

// The document in `text`, as nlohmann::json::parse(text) reads it; throws its faults.
nlohmann::json Parse(std::string_view text);
// The document in `text`, or a discarded value on a fault, as
// nlohmann::json::parse(text, nullptr, false) reads it.
nlohmann::json ParseOrDiscarded(std::string_view text);
// The quick reader alone: true with the document in `out` when it takes `text`; false
// (with `out` unspecified) when `text` is left to the library's reader.
bool TryQuickParse(std::string_view text, nlohmann::json& out);

}  // namespace Engine::JsonText
