/*
 * Converts ASCII text to the Base64 form of its UTF-16 bytes, low byte first, and back. Both
 * directions share one alphabet, and bad input to the decoder fails the running test.
 */
#include "tests/support/plain_save_codec.h"

#include <gtest/gtest.h>

#include <string_view>

namespace Testing {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

std::string DecodeSaveText(const std::string& base64) {
  std::string bytes;
  unsigned buffer = 0;
  int bits = 0;
  for (char c : base64) {
    if (c == '=') break;
    const std::size_t sextet = kAlphabet.find(c);
    if (sextet == std::string::npos) {
      ADD_FAILURE() << "not Base64: " << base64;
      return "";
    }
    buffer = (buffer << 6) | static_cast<unsigned>(sextet);
    bits += 6;
    // For "QQA=", two sextets of 16 give 12 bits: the top 8 are 65, 'A', and 4 stay for the next
    // byte. Older bits simply shift out of the unsigned buffer.
    if (bits >= 8) {
      bits -= 8;
      bytes += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  if (bytes.size() % 2 != 0) ADD_FAILURE() << "odd number of UTF-16 bytes";
  std::string text;
  // An odd last byte is dropped.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    if (bytes[i + 1] != 0 || static_cast<unsigned char>(bytes[i]) >= 0x80) {
      ADD_FAILURE() << "unexpected non-ASCII character at byte " << i;
    }
    text += bytes[i];
  }
  return text;
}

std::string EncodeSaveText(const std::string& text) {
  std::string bytes;
  for (char c : text) {
    bytes += c;
    bytes += '\0';
  }
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    unsigned n = static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << 16;
    if (i + 1 < bytes.size())
      n |= static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    // A last group of two bytes ends in one '=', of one byte in two: "A" is 2 bytes and gives
    // "QQA=".
    out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
  }
  return out;
}

}  // namespace Testing
