/*
 * Converts, escapes, shortens and joins UTF-8 text. Work that counts or inspects characters goes
 * through ToUtf16 first, so broken input is repaired there once, while hashing and Base64 are
 * handed to their own helpers.
 */
#include "framework/util/string_extensions.h"

#include <fmt/format.h>
#include <utf8.h>

#include <cctype>
#include <iterator>

#include "engine/core/log.h"
#include "engine/core/md5.h"
#include "framework/util/utf16_base64.h"

namespace Quillfen::Util {

namespace {

// The text as UTF-16 units, broken UTF-8 replaced by U+FFFD.
std::u16string ToUtf16(std::string_view s) {
  std::string valid;
  // The repair must come first: utf8to16 throws on invalid UTF-8.
  utf8::replace_invalid(s.begin(), s.end(), std::back_inserter(valid));
  std::u16string units;
  utf8::utf8to16(valid.begin(), valid.end(), std::back_inserter(units));
  return units;
}

std::string ToUtf8(const std::u16string& units) {
  std::string out;
  utf8::utf16to8(units.begin(), units.end(), std::back_inserter(out));
  return out;
}

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }

}  // namespace

std::string StringExtensions::Md5Sum(std::string_view s) { return Engine::Md5Hex(s); }

std::string StringExtensions::EncodeToBase64(std::string_view s) {
  return Utf16Base64::Encode(s);
}

std::string StringExtensions::DecodeFromBase64(std::string_view b64) {
  std::string error;
  auto text = Utf16Base64::Decode(b64, &error);
  if (!text) {
    Engine::Debug::LogError("[StringExtensions.DecodeFromBase64] " + error);
    return {};
  }
  return *text;
}

std::string StringExtensions::UTF8(std::string_view s) {
  std::string out;
  for (const char16_t u : ToUtf16(s)) {
    if (u >= 32 && u <= 126) {
      out += static_cast<char>(u);
    } else {
      out += fmt::format("\\u{:04x}", static_cast<unsigned>(u));
    }
  }
  return out;
}

std::string StringExtensions::Unicode(std::string_view s) { return ToUtf8(ToUtf16(s)); }

std::string StringExtensions::ConvertClassString(std::string_view s) {
  std::string out;
  // Set at the start and after each underscore, so leading or doubled underscores vanish: "_a__b"
  // gives "AB".
  bool upper = true;
  for (const char c : s) {
    if (c == '_') {
      upper = true;
      continue;
    }
    // The cast to unsigned char keeps toupper defined for bytes above 127.
    out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    upper = false;
  }
  return out;
}

std::string StringExtensions::Short(std::string_view s, int length) {
  const std::u16string units = ToUtf16(s);
  if (length < 0) length = 0;
  // Text that fits is returned byte for byte, without the repair.
  if (units.size() <= static_cast<std::size_t>(length)) return std::string(s);
  std::size_t cut = static_cast<std::size_t>(length);
  // With length 3, "ab" + U+1F600 + "c" has five units; unit 2 is a high surrogate, so the cut
  // drops to 2 and gives "ab...". A lone surrogate would make ToUtf8 throw.
  if (cut > 0 && IsHighSurrogate(units[cut - 1])) --cut;
  return ToUtf8(units.substr(0, cut)) + "...";
}

std::string StringExtensions::Join(const std::vector<std::string>& list,
                                   std::string_view delimiter) {
  std::string out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i) out += delimiter;
    out += list[i];
  }
  return out;
}

std::size_t StringExtensions::Utf16Length(std::string_view s) { return ToUtf16(s).size(); }

}  // namespace Quillfen::Util
