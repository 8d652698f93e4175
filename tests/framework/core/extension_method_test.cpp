#include "framework/core/extension_method.h"

#include <gtest/gtest.h>

#include <string>

namespace Quillfen::Core {
namespace {

// Expected texts were computed by hand from the UTF-16LE bytes, not with this codec.
TEST(ExtensionMethodTest, EncodesUtf16LittleEndianBytesAsStandardBase64) {
  struct Case {
    std::string text;
    std::string base64;
  };
  const Case cases[] = {
      {"", ""},
      {"abc", "YQBiAGMA"},                       // 61 00 62 00 63 00
      {"UserData", "VQBzAGUAcgBEAGEAdABhAA=="},  // two "=" of padding
      {"\xC3\xA9", "6QA="},                      // U+00E9: E9 00, one "="
      {"\xF0\x9F\x98\x80", "PdgA3g=="},          // U+1F600: surrogates D83D DE00
      {"\xC3\xBB", "+wA="},                      // U+00FB: FB 00, "+" of the alphabet
      {"\xEF\xBF\xBE", "/v8="},                  // U+FFFE: FE FF, "/" of the alphabet
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base64);
    EXPECT_EQ(ExtensionMethod::EncodeToBase64(c.text), c.base64);
    EXPECT_EQ(ExtensionMethod::DecodeFromBase64(c.base64), c.text);
  }
}

TEST(ExtensionMethodTest, InvalidUtf8IsEncodedAsReplacementCharacter) {
  EXPECT_EQ(ExtensionMethod::EncodeToBase64("\xFF"), "/f8=");  // U+FFFD: FD FF
}

TEST(ExtensionMethodTest, DecodeSkipsLineBreaksAndSpaces) {
  EXPECT_EQ(ExtensionMethod::DecodeFromBase64("YQBi\r\nAGMA\n"), "abc");
  EXPECT_EQ(ExtensionMethod::DecodeFromBase64(" YQ Bi AGMA\t"), "abc");
}

TEST(ExtensionMethodTest, DecodeRefusesWhatIsNotBase64OfUtf16Text) {
  struct Case {
    std::string input;
    std::string error;
  };
  const Case cases[] = {
      {"YQBiAGM", "not Base64 text"},   // length not a multiple of four
      {"YQB*AGMA", "not Base64 text"},  // outside the alphabet
      {"YQ-_AGMA", "not Base64 text"},  // URL-safe alphabet
      {"YQ=AAGMA", "not Base64 text"},  // padding inside
      {"YQ==AGMA", "not Base64 text"},  // padding before the end
      {"====", "not Base64 text"},
      {"YR==", "not Base64 text"},  // non-zero bits after the last byte
      {"YQB=", "not Base64 text"},  // 61 00 with a stray low bit
      {"YWJj", "not UTF-16 text: an odd number of bytes"},
      {"ANg=", "not UTF-16 text: an unpaired surrogate"},      // lone D800
      {"AN4=", "not UTF-16 text: an unpaired surrogate"},      // lone DE00
      {"ANhhAA==", "not UTF-16 text: an unpaired surrogate"},  // D800 then "a"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    std::string error;
    EXPECT_EQ(ExtensionMethod::DecodeFromBase64(c.input, &error), std::nullopt);
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace Quillfen::Core
