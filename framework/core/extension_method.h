#pragma once
// The Base64 wrapping of the save file: text is turned into its UTF-16 little-endian
// bytes (no byte-order mark), which are written as standard Base64 (RFC 4648 alphabet,
// "=" padding). Strings on our side are UTF-8.

#include <optional>
#include <string>
#include <string_view>

namespace Quillfen::Core {

class ExtensionMethod {
 public:
  ExtensionMethod() = delete;

  // Base64 of the UTF-16LE bytes of `txt`. Invalid UTF-8 sequences are encoded as U+FFFD.
  // "abc" gives "YQBiAGMA"; "" gives "".
  static std::string EncodeToBase64(std::string_view txt);

  // The reverse, as UTF-8. Empty when `base64` is not Base64 or its bytes are not UTF-16LE
  // text; `error`, when given, then says which. Spaces, tabs and line breaks are skipped;
  // anything else outside the alphabet, misplaced padding or non-zero padding bits is refused.
  static std::optional<std::string> DecodeFromBase64(std::string_view base64,
                                                     std::string* error = nullptr);
};

}  // namespace Quillfen::Core
