// Objects to JSON and back by their listed public fields, with hostile input.

#include "framework/util/json_mapping.h"

#include <gtest/gtest.h>

#include "tests/support/engine_fixture.h"

namespace Quillfen::Util {
enum class Rank : std::int32_t { Low = 0, Mid = 1, High = 2 };
}
// The macro stands at global scope with the type spelled in full, so the namespace is closed and
// reopened around it. The names follow the values 0, 1 and 2, which is how the text "High" decodes
// to 2.
ENGINE_ENUM_NAMES(Quillfen::Util::Rank, "Low", "Mid", "High");

namespace Quillfen::Util {
namespace {

struct Profile {
  std::string Name;
  std::int32_t Level = 0;
  bool Vip = false;
  float Score = 0;
  std::int64_t Big = 0;
  double Ratio = 0.5;
  Rank Grade = Rank::Low;
  // Each field is handed to the visitor as a key and a member pointer, so one list serves
  // encoding, decoding and printing.
  template <class F>
  static void PublicFields(F&& field) {
    field("Name", &Profile::Name);
    field("Level", &Profile::Level);
    field("Vip", &Profile::Vip);
    field("Score", &Profile::Score);
    field("Big", &Profile::Big);
    field("Ratio", &Profile::Ratio);
    field("Grade", &Profile::Grade);
  }
};

class JsonMappingTest : public Testing::EngineTest {};

TEST_F(JsonMappingTest, EncodesTheFieldKindsItKnows) {
  Profile p{"", 7, true, 1.5f, 9000000000LL, 2.25, Rank::High};
  const Engine::Json j = JsonMapping::EncodeToJsonClass(p);
  // The 64-bit Big is absent from the encoded object although decoding reads it, and Ratio is
  // written although decoding skips it. Grade goes out as its number, not its name.
  EXPECT_EQ(j, Engine::Json::parse(
                   R"({"Level": 7, "Vip": true, "Score": 1.5, "Ratio": 2.25, "Grade": 2})"));
  p.Name = "러너 😀";
  EXPECT_EQ(JsonMapping::EncodeToJsonClass(p)["Name"], "러너 😀");
}

TEST_F(JsonMappingTest, DecodesByNameAndReadsWhatIsMissingOrMistypedAsEmpty) {
  // Every field starts away from its zero value, so a field reset to empty (Level 3 to 0, Vip true
  // to false) can be told from one left untouched (Ratio stays 0.75).
  Profile p{"old", 3, true, 9, 1, 0.75, Rank::Mid};
  const auto j = Engine::Json::parse(
      R"({"Name": "새 이름", "Level": "abc", "Score": 2.5, "Big": 9000000000,
          "Ratio": 8, "Grade": "High"})");
  ASSERT_TRUE(JsonMapping::DecodeTo(&j, p));
  EXPECT_EQ(p.Name, "새 이름");
  EXPECT_EQ(p.Level, 0);
  EXPECT_FALSE(p.Vip);
  EXPECT_EQ(p.Score, 2.5f);
  EXPECT_EQ(p.Big, 9000000000LL);
  EXPECT_EQ(p.Ratio, 0.75);  // double-precision fields are left alone
  EXPECT_EQ(p.Grade, Rank::High);
  EXPECT_TRUE(logs.empty());
}

TEST_F(JsonMappingTest, EnumerationsOutsideTheirTableAreRefused) {
  struct Case {
    const char* json;
    Rank expected;
    bool refused;
  };
  for (const Case c : {Case{R"({"Grade": "1"})", Rank::Mid, false},
                       Case{R"({"Grade": 2})", Rank::High, false},
                       Case{R"({"Grade": 9})", Rank::Mid, true},
                       Case{R"({"Grade": "-4"})", Rank::Low, false},
                       Case{R"({"Grade": 1e300})", Rank::Low, false}}) {
    logs.clear();
    Profile p;
    // Starting from Mid shows a refusal as a kept value: 9 leaves Mid and logs, while 1e300
    // overwrites it with Low and logs nothing.
    p.Grade = Rank::Mid;
    const auto j = Engine::Json::parse(c.json);
    ASSERT_TRUE(JsonMapping::DecodeTo(&j, p));
    EXPECT_EQ(p.Grade, c.expected) << c.json;
    EXPECT_EQ(!logs.empty(), c.refused) << c.json;
  }
  // "-4" names no value and is no defined number: the entry's integer (0 for text) is used.
}

TEST_F(JsonMappingTest, AMissingOrNonObjectNodeIsRefused) {
  Profile p;
  EXPECT_FALSE(JsonMapping::DecodeTo(nullptr, p));
  const auto array = Engine::Json::parse("[1, 2]");
  EXPECT_FALSE(JsonMapping::DecodeTo(&array, p));
  EXPECT_TRUE(Logged(Engine::LogType::Error, "Not JsonClass!!!"));
  // Printing covers every listed field, Big and Ratio included, with booleans as True and
  // enumerations by name, each line ending in a newline.
  EXPECT_EQ(JsonMapping::Obj2String(Profile{"A", 1, true, 0.5f, 2, 0.25, Rank::High}, "Profile"),
            "Profile\nName:A\nLevel:1\nVip:True\nScore:0.5\nBig:2\nRatio:0.25\nGrade:High\n");
}

}  // namespace
}  // namespace Quillfen::Util
