/*
 * Converts UTF-8 text to Base64 over UTF-16 code units, low byte first, and back again. Encoding
 * repairs the text, widens it to UTF-16, splits each unit into two bytes and packs them into
 * sextets. Decoding undoes these steps in reverse and stops at the first one that fails, giving no
 * value and, if asked, a reason. No state is kept between calls.
 */
#include "framework/util/utf16_base64.h"

#include <utf8.h>

#include <cstdint>
#include <iterator>
#include <vector>

namespace Quillfen::Util {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives -1 for anything outside the alphabet, '=' included, so misplaced padding is refused as a
// bad character.
int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool IsSkippedSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Three bytes become four characters; a shorter tail is padded with '='. The bytes 41 00 (the
// letter A) give sextets 16, 16, 0 and so "QQA=".
std::string ToBase64(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) |
                            std::uint32_t{bytes[i + 2]};
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    std::uint32_t v = std::uint32_t{bytes[i]} << 16;
    if (rest == 2) v |= std::uint32_t{bytes[i + 1]} << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> FromBase64(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    if (!IsSkippedSpace(c)) clean += c;
  }
  // Checked after whitespace is dropped, so wrapped lines pass. It also guarantees that non-empty
  // text has at least four characters, which the look at the second-last one below relies on.
  if (clean.size() % 4 != 0) return std::nullopt;
  std::size_t pad = 0;
  if (!clean.empty() && clean.back() == '=') pad = clean[clean.size() - 2] == '=' ? 2 : 1;

  std::vector<std::uint8_t> out;
  out.reserve(clean.size() / 4 * 3);
  for (std::size_t i = 0; i < clean.size(); i += 4) {
    const bool last = i + 4 == clean.size();
    // Only the last group may be padded; its padding positions count as zero bits.
    const std::size_t data = last ? 4 - pad : 4;
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      int s = 0;
      if (k < data) {
        s = Sextet(clean[i + k]);
        if (s < 0) return std::nullopt;
      }
      v = (v << 6) | static_cast<std::uint32_t>(s);
    }
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    if (data >= 3) out.push_back(static_cast<std::uint8_t>(v >> 8));
    if (data == 4) out.push_back(static_cast<std::uint8_t>(v));
    // A canonical encoder leaves the bits after the last byte at zero.
    if (data == 2 && (v & 0xFFFF) != 0) return std::nullopt;
    // For example, "QQ==" gives 0x410000 and passes, while "QR==" gives 0x411000 and is refused.
    if (data == 3 && (v & 0xFF) != 0) return std::nullopt;
  }
  return out;
}

}  // namespace

std::string Utf16Base64::Encode(std::string_view txt) {
  std::string valid;
  // Must come first, because utf8to16 throws on invalid UTF-8.
  utf8::replace_invalid(txt.begin(), txt.end(), std::back_inserter(valid));
  std::u16string units;
  utf8::utf8to16(valid.begin(), valid.end(), std::back_inserter(units));
  std::vector<std::uint8_t> bytes;
  bytes.reserve(units.size() * 2);
  for (char16_t unit : units) {
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return ToBase64(bytes);
}

std::optional<std::string> Utf16Base64::Decode(std::string_view base64, std::string* error) {
  // Empty input decodes to an empty list, so the result is an empty string rather than a failure.
  const std::optional<std::vector<std::uint8_t>> bytes = FromBase64(base64);
  if (!bytes) {
    if (error != nullptr) *error = "not Base64 text";
    return std::nullopt;
  }
  if (bytes->size() % 2 != 0) {
    if (error != nullptr) *error = "not UTF-16 text: an odd number of bytes";
    return std::nullopt;
  }
  std::u16string units;
  units.reserve(bytes->size() / 2);
  for (std::size_t i = 0; i < bytes->size(); i += 2) {
    units += static_cast<char16_t>((*bytes)[i] | ((*bytes)[i + 1] << 8));
  }
  std::string text;
  // utf16to8 throws on a lone surrogate; catching it here turns that into an ordinary refusal.
  try {
    utf8::utf16to8(units.begin(), units.end(), std::back_inserter(text));
  } catch (const utf8::exception&) {
    if (error != nullptr) *error = "not UTF-16 text: an unpaired surrogate";
    return std::nullopt;
  }
  return text;
}

}  // namespace Quillfen::Util
