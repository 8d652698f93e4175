#include "engine/core/json.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/json_text.h"
#include "engine/core/sanitizer.h"
#include "tests/support/alloc_counter.h"

namespace Engine {
namespace {

// A document of `members` members, each an object with a name and a list (strings short
// enough to be kept inside their string).
std::string DocumentText(int members) {
  std::string text = "{";
  for (int i = 0; i < members; ++i) {
    if (i) text += ",";
    text += "\"member " + std::to_string(i) + "\": {\"name\": \"a name\", \"list\": [1, 2.5, true]}";
  }
  return text + "}";
}

template <class Make>
std::size_t AllocationsOf(Make make) {
  Testing::allocations = 0;
  Testing::countAllocations = true;
  make();
  Testing::countAllocations = false;
  return Testing::allocations.load();
}

// A document read from text takes its many small blocks from one arena; a value made in
// code takes them from the heap, so that a frame that makes one is still counted.
TEST(JsonTest, ADocumentReadTakesFewHeapBlocksAndValuesMadeInCodeTakeTheirOwn) {
  const std::string text = DocumentText(100);
  Json made;
  const std::size_t inCode = AllocationsOf([&made] {
    made = Json::object();
    for (int i = 0; i < 100; ++i)
      made["member " + std::to_string(i)] = {{"name", "a name"},
                                             {"list", Json::array({1, 2.5, true})}};
  });
  EXPECT_GT(inCode, 600u);  // per member: its node, object, map nodes, strings, list

  Json read;
  const std::size_t reading = AllocationsOf([&] { read = JsonText::Parse(text); });
  EXPECT_EQ(read, made);
  if (!kAddressSanitizer) {
    EXPECT_LT(reading, 30u);
  }

  // Changed after the reading, a read document takes its new blocks from the heap.
  EXPECT_GT(AllocationsOf([&read] { read["member 0"]["extra"] = "another long string value"; }), 0u);
}

TEST(JsonTest, AnArenaLastsAsLongAsAnyValueMadeFromIt) {
  if (kAddressSanitizer) GTEST_SKIP() << "sanitizer builds take every block from the heap";
  const std::size_t before = Detail::JsonArenasLive();
  Json part;
  {
    Json document = JsonText::Parse(DocumentText(3));
    EXPECT_EQ(Detail::JsonArenasLive(), before + 1);
    // A part moved out keeps the arena; growing it mixes in heap blocks.
    part = std::move(document["member 1"]);
    part["list"].push_back("a string longer than fifteen characters");
  }
  EXPECT_EQ(Detail::JsonArenasLive(), before + 1);
  EXPECT_EQ(part["name"], "a name");
  EXPECT_EQ(part["list"].size(), 4u);
  part = nullptr;
  EXPECT_EQ(Detail::JsonArenasLive(), before);

  // Texts the quick reader leaves to the library's (faults, a byte-order mark) leave no
  // arena behind either.
  EXPECT_THROW(JsonText::Parse("{\"a\": [1, 2"), Json::parse_error);
  EXPECT_THROW(JsonText::Parse("[1e400]"), Json::exception);
  EXPECT_TRUE(JsonText::ParseOrDiscarded("{\"a\": [1, 2").is_discarded());
  EXPECT_EQ(Detail::JsonArenasLive(), before);
  EXPECT_EQ(JsonText::Parse("\xEF\xBB\xBF{\"a\": [1]}")["a"][0], 1);
  EXPECT_EQ(Detail::JsonArenasLive(), before);
}

}  // namespace
}  // namespace Engine
