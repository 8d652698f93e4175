/*
 * Holds the JsonText readers to the JSON library's own parser, which supplies every expected
 * document and fault message. TryQuickParse may decline a text, while Parse and ParseOrDiscarded
 * must give the library's outcome for any text, one by throwing and the other by returning a
 * discarded value. One test runs over the asset files on disk, the other over a table of small
 * texts chosen for their edge cases.
 */
#include "engine/core/json_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "tests/support/json_same.h"
#include "tests/support/process.h"

namespace Engine {
namespace {

// What the library's reader makes of `text`: the document, or its fault's message.
struct LibraryRead {
  Json document;
  // Empty when the text was read; `document` means something only then.
  std::string fault;
};

LibraryRead ReadWithLibrary(std::string_view text) {
  LibraryRead read;
  // Catching the base exception covers syntax faults as well as numbers out of range, such as
  // 1e400.
  try {
    read.document = Json::parse(text);
  } catch (const Json::exception& e) {
    read.fault = e.what();
  }
  return read;
}

// Every template, stage, material and setting the game ships (and the tests' own assets)
// is taken by the quick reader, and read exactly as the library reads it.
TEST(JsonTextTest, TheQuickReaderTakesEveryAssetFileAndReadsItAsTheLibraryDoes) {
  int files = 0;
  for (const char* root : {RUNNER_ASSET_DIR, RUNNER_ASSET_DIR "/../tests/data/assets"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      if (entry.path().extension() != ".json") continue;
      const std::string text = Testing::ReadText(entry.path().string());
      const LibraryRead library = ReadWithLibrary(text);
      if (!library.fault.empty()) continue;  // a deliberately broken test file
      Json quick;
      // Declining a valid asset is a failure here, even though Parse would still read it through
      // the library.
      ASSERT_TRUE(JsonText::TryQuickParse(text, quick)) << entry.path();
      EXPECT_TRUE(Testing::SameJson(quick, library.document)) << entry.path();
      ++files;
    }
  }
  // Guards against a wrong or empty folder, where the loops would check nothing and pass.
  EXPECT_GT(files, 50);
}

struct Case {
  const char* name;
  std::string text;
  bool quick;  // taken by the quick reader (else left to the library)
};

// Nested(3) is "[[[]]]". The table uses 150 levels, which the quick reader takes, and 300, which
// it declines, so its depth limit lies between them.
std::string Nested(int levels) {
  return std::string(levels, '[') + std::string(levels, ']');
}

TEST(JsonTextTest, EveryTextReadsAsTheLibraryReadsItWithTheSameFaults) {
  // A false `quick` does not mean the text is invalid. 18446744073709551616 is one more than the
  // largest 64-bit unsigned number: the quick reader declines it, the library reads it as a double
  // without fault, and the other two readers must return that same double. The NUL case needs its
  // explicit length, or the string would end before the NUL and be a valid "[1]".
  const std::vector<Case> cases = {
      // numbers: the library's kinds, and the nearest double
      {"unsigned", "[0, 7, 18446744073709551615]", true},
      {"signed", "[-0, -7, -9223372036854775808]", true},
      {"unsigned overflow reads as a double", "18446744073709551616", false},
      {"signed overflow reads as a double", "-9223372036854775809", false},
      {"decimals", "[0.1, -0.0, 4.35, 1.5e3, 2E-2, 1e22, 1e-22, 0.000001]", true},
      {"digits past a double's exact range", "[9007199254740993.5, 0.30000000000000004]", true},
      {"exponents past the exact powers", "[1e23, 2.2250738585072014e-308, 1e-400]", true},
      {"the largest double", "1.7976931348623157e308", true},
      {"a number too large", "[1e400]", false},
      {"a number too long for the quick reader", "0." + std::string(80, '1'), false},
      {"leading zero", "01", false},
      {"point without digits", "[1.]", false},
      {"exponent without digits", "[1e+]", false},
      {"plus sign", "+1", false},
      // strings
      {"escapes", R"(["a\"b\\c\/d\b\f\n\r\t", ""])", true},
      {"UTF-8 of every length", "\"\xC3\xA9 \xE2\x98\x85 \xF0\x9F\x8E\x88 \x7F\"", true},
      {"unicode escapes",
       R"(["\u00e9\u00F72 \u2605\ud83c\udf88", "\u0000", "\u007f\u0080\u07ff\u0800\uffff"])", true},
      {"a lone high surrogate", R"("\ud83c")", false},
      {"a high surrogate before another escape", R"("\ud83c\n")", false},
      {"a lone low surrogate", R"("\udf88")", false},
      {"a short unicode escape", R"("\u12")", false},
      {"a unicode escape that is no hex", R"("\u12g4")", false},
      {"overlong UTF-8", "\"\xC0\x80\"", false},
      {"UTF-8 of a surrogate", "\"\xED\xA0\x80\"", false},
      {"UTF-8 above U+10FFFF", "\"\xF4\x90\x80\x80\"", false},
      {"UTF-8 cut short", "\"\xE2\x98\"", false},
      {"a control character", "\"a\x01\"", false},
      {"an unknown escape", R"("\x")", false},
      {"no closing quote", "\"abc", false},
      // structure
      {"a repeated key keeps the later value", R"({"b": 1, "a": [2], "b": {"c": null}})", true},
      {"nesting and white space", " \r\n\t[1, [2, {}], [], {\"k\": [true, false]}] \n", true},
      {"deep nesting", Nested(150), true},
      {"deeper nesting than the quick reader takes", Nested(300), false},
      {"a byte-order mark", "\xEF\xBB\xBF{}", false},
      {"empty", "", false},
      {"only white space", " \n ", false},
      {"a trailing comma", "[1,]", false},
      {"a missing colon", R"({"a" 1})", false},
      {"a key that is no string", "{1: 2}", false},
      {"text after the document", "[1] x", false},
      {"a cut literal", "tru", false},
      {"a comment", "// no\n{}", false},
      {"a NUL byte", std::string("[1]\0", 4), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LibraryRead library = ReadWithLibrary(c.text);
    Json quick;
    EXPECT_EQ(JsonText::TryQuickParse(c.text, quick), c.quick);
    // After a refusal nothing is asked of `quick`, so its content then is not something to rely
    // on.
    if (c.quick) {
      EXPECT_TRUE(Testing::SameJson(quick, library.document));
    }

    std::string fault;
    Json parsed;
    try {
      parsed = JsonText::Parse(c.text);
    } catch (const Json::exception& e) {
      fault = e.what();
    }
    // Compares both outcomes at once: two empty strings when the text is valid, otherwise the same
    // message word for word. For "[1.]" the quick reader declines and Parse must throw what the
    // library threw.
    EXPECT_EQ(fault, library.fault);
    if (library.fault.empty()) {
      EXPECT_TRUE(Testing::SameJson(parsed, library.document));
    }

    // The same texts once more without exceptions: this reader must discard exactly those for
    // which the library reported a fault. A throw from it would end the test.
    const Json lenient = JsonText::ParseOrDiscarded(c.text);
    EXPECT_EQ(lenient.is_discarded(), !library.fault.empty());
    if (library.fault.empty()) {
      EXPECT_TRUE(Testing::SameJson(lenient, library.document));
    }
  }
}

}  // namespace
}  // namespace Engine
