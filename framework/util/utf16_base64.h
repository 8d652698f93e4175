#pragma once
// The Base64 wrapping of the save file: text is turned into its UTF-16 little-endian
// bytes (no byte-order mark), which are written as standard Base64 (RFC 4648 alphabet,
// "=" padding). Strings on our side are UTF-8. The save file's ExtensionMethod and
// StringExtensions both use it.

#include <optional>
#include <string>
#include <string_view>

namespace Quillfen::Util {

class Utf16Base64 {
 public:
  Utf16Base64() = delete;

  // Base64 of the UTF-16LE bytes of `txt`. Invalid UTF-8 sequences are encoded as U+FFFD.
  static std::string Encode(std::string_view txt);
  // The reverse, as UTF-8; empty when `base64` is not Base64 or its bytes are not UTF-16LE
  // text, and `error`, when given, then says which.
  static std::optional<std::string> Decode(std::string_view base64, std::string* error = nullptr);
};

}  // namespace Quillfen::Util
