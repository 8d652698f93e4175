#pragma once
// Text helpers. Strings are UTF-8; lengths and cuts count UTF-16 units, as the text's
// readers on every platform do, and a cut never splits a character.

#include <string>
#include <string_view>
#include <vector>

namespace Quillfen::Util {

class StringExtensions {
 public:
  StringExtensions() = delete;

  // MD5 of the UTF-8 bytes, 32 lower-case hexadecimal digits.
  static std::string Md5Sum(std::string_view s);
  // Base64 of the UTF-16 little-endian bytes, and back; bad Base64 gives empty text and
  // a logged error.
  static std::string EncodeToBase64(std::string_view s);
  static std::string DecodeFromBase64(std::string_view b64);
  // Characters 32 … 126 as they are, every other UTF-16 unit as "\uxxxx".
  static std::string UTF8(std::string_view s);
  // The text through the platform's encoding and back: valid UTF-8 comes back as it
  // is, a broken sequence as U+FFFD.
  static std::string Unicode(std::string_view s);
  // "item_shop_button" → "ItemShopButton".
  static std::string ConvertClassString(std::string_view s);
  // `s` when it has at most `length` UTF-16 units, else its first `length` units (one
  // fewer when the cut would split a surrogate pair) and "...".
  static std::string Short(std::string_view s, int length = 7);
  // The items with `delimiter` between them.
  static std::string Join(const std::vector<std::string>& list, std::string_view delimiter = ",");
  // Number of UTF-16 units of the text.
  static std::size_t Utf16Length(std::string_view s);
};

}  // namespace Quillfen::Util
