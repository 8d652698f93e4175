/*
 * Exercises the static User record through its whole life: setters change it in memory, Save
 * writes it as encoded JSON, and a reset followed by Init loads it back. The fixture points the
 * data path at a scratch folder and gives User a clock it controls, so files and time stamps can
 * be compared exactly. Saved text is decoded by the test codec, not by the code under test.
 * Because the record is static, it has to be reset between tests and between table cases. Many
 * checks follow the dirty flag: a change raises it, a successful Save lowers it, a failed one
 * leaves it up.
 */
#include "framework/core/user.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "engine/core/json.h"
#include "engine/core/paths.h"
#include "framework/core/extension_method.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/plain_save_codec.h"
#include "tests/support/process.h"

namespace Quillfen::Core {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Must equal the file name User itself uses, since tests plant files under it and expect Init to
// find them.
constexpr const char* kStoredName = "VQBzAGUAcgBEAGEAdABhAA==";

// `count` copies of `item`, comma-separated.
std::string Repeated(const std::string& item, int count) {
  std::string out;
  // The comma goes before every item but the first, so Repeated("0", 3) gives 0,0,0 and a count of
  // 0 gives an empty string.
  for (int i = 0; i < count; ++i)
    out += (i == 0 ? "" : ",") + item;
  return out;
}

User::Clock::time_point LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  // std::tm counts years from 1900 and months from 0, so March 2021 is stored as 121 and 2.
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  // A negative value makes mktime work out whether daylight saving applies; 0 would shift summer
  // dates by an hour where it does.
  t.tm_isdst = -1;
  return User::Clock::from_time_t(std::mktime(&t));
}

// SetUp does not call Init, so a test can plant a file or an obstacle first and decide for itself
// when loading happens.
class UserTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dir = Testing::FreshFolder("user");
    Engine::Paths::SetPersistentDataPath(dir);
    User::ResetForTests();
    // The lambda reads `now` at each call, so a test moves time by assigning to it. It holds
    // `this`, so TearDown has to replace the clock before the fixture is gone.
    User::SetClockForTests([this] { return now; });
  }
  void TearDown() override {
    User::ResetForTests();
    User::SetClockForTests({});
    Engine::Paths::SetPersistentDataPath({});
    EngineTest::TearDown();
  }

  // Clears the folder between table cases, so copies set aside by one case are not counted in the
  // next. The record in memory is untouched; callers follow up with Reload.
  void ResetFolder() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    fs::create_directories(dir);
  }
  // Forgets the record and loads it again from the file.
  static void Reload() {
    User::ResetForTests();
    User::Init();
  }

  fs::path SaveFile() const { return dir / kStoredName; }
  void WriteSaveFile(const std::string& content) const {
    // The temporary stream is flushed and closed at the end of this statement, so a following
    // Reload sees the whole content. Binary mode keeps the bytes as given, which the byte-for-byte
    // comparisons need.
    std::ofstream(SaveFile(), std::ios::binary) << content;
  }
  // Returns an empty string both for an empty file and for one that cannot be opened.
  static std::string ReadPlain(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }
  // The saved record, decoded without the code under test.
  Json SavedRecord() const {
    // With exceptions off, text that is not JSON gives a discarded value instead of a throw.
    // is_object() is false for it, so several tests assert that before reading members.
    return Json::parse(Testing::DecodeSaveText(ReadPlain(SaveFile())), nullptr, false);
  }
  // Matches the name up to ".damaged-" and leaves the rest open. Directory order is unspecified,
  // so callers check that there is one entry before using the first.
  std::vector<fs::path> DamagedFiles() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.path().filename().string().starts_with(std::string(kStoredName) + ".damaged-")) {
        found.push_back(entry.path());
      }
    }
    return found;
  }

  fs::path dir;
  // Single-digit month, day and hour show that stamps are not padded, and hour 21 shows the change
  // to 9 PM.
  User::Clock::time_point now = LocalTime(2021, 3, 7, 21, 5, 1);
};

// Init alone creates the file and leaves the record clean; no Save is involved.
TEST_F(UserTest, FirstRunWritesFreshRecordUnderEncodedName) {
  User::Init();
  ASSERT_TRUE(User::IsInitialize());
  EXPECT_FALSE(User::IsDirty());
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  // The exact listing also rules out a temporary file left beside the save.
  EXPECT_EQ(names, std::vector<std::string>{kStoredName});

  const std::string stored = ReadPlain(SaveFile());
  EXPECT_EQ(
      stored.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
      std::string::npos)
      << "one line of Base64, no byte-order mark";
  // Compared as text, so member order and array lengths count too: 11 banner slots and 101 skin
  // slots. A member added to the record has to be added here and to the counts of 26 in other
  // tests.
  const std::string expected =
      R"({"score":0,"last_ranking":0,"fb_id":"","color":-1,"skin":-1,"item":-1,"coin":0,)"
      R"("key":0,"stage":1,"adimpressionCount":0,"rvimpressionCount":0,"isimpressionCount":0,)"
      R"("nick_name":"","country":"US","createTime":"3/7/2021 9:05:01 PM",)"
      R"("updateTime":"3/7/2021 9:05:01 PM",)"
      R"("banner_total_cnt":[)" +
      Repeated("0", 11) + R"(],"banner_daily_cnt":[)" + Repeated("0", 11) +
      R"(],"banner_daily_time":[)" + Repeated("0", 11) + R"(],"skin_piece_cnt":[)" +
      Repeated("0", 101) + R"(],"skin_unlock":[)" + Repeated("false", 101) + R"(],"skin_find":[)" +
      Repeated("false", 101) +
      R"(],"is_country_unlocked":false,"is_reward_shown":false,"no_ads":false,"roundCoin":0})";
  EXPECT_EQ(Testing::DecodeSaveText(stored), expected);
  EXPECT_EQ(User::Stage(), 1);
  EXPECT_EQ(User::Country(), "US");
  EXPECT_EQ(User::Color(), -1);
  EXPECT_TRUE(logs.empty());
}

// An older record written by hand: members in another order, some missing, one unknown.
TEST_F(UserTest, HandMadeRecordLoadsWithDefaultsForWhatItLacks) {
  const std::string handMade = Testing::EncodeSaveText(
      R"({"coin":12,"stage":7,"nick_name":"Mo","unknown":[1,2],"skin_unlock":[true]})");
  WriteSaveFile(handMade);
  User::Init();
  EXPECT_EQ(ReadPlain(SaveFile()), handMade) << "loading does not rewrite a good file";
  EXPECT_FALSE(User::IsDirty());
  EXPECT_TRUE(DamagedFiles().empty());
  EXPECT_EQ(User::Coin(), 12);
  EXPECT_EQ(User::Stage(), 7);
  EXPECT_EQ(User::NickName(), "Mo");
  EXPECT_EQ(User::Color(), -1);
  EXPECT_EQ(User::Country(), "US");
  EXPECT_EQ(User::Skin(), -1);
  EXPECT_TRUE(User::IsSkinUnlocked(0));
  EXPECT_FALSE(User::IsSkinUnlocked(1)) << "a short array stays short";

  // Save writes nothing for a clean record, so a change has to come first.
  User::SetScore(3);
  User::Save();
  const Json saved = SavedRecord();
  ASSERT_TRUE(saved.is_object());
  EXPECT_FALSE(saved.contains("unknown"));
  // The same 26 members as in a fresh record: absent ones are filled in and the unknown one is
  // dropped.
  EXPECT_EQ(saved.size(), 26u);
  EXPECT_EQ(saved["createTime"], "3/7/2021 9:05:01 PM");
  EXPECT_EQ(saved["banner_total_cnt"].size(), 11u);
  EXPECT_EQ(saved["skin_piece_cnt"].size(), 101u);
  // An array present in the file keeps its length of 1, while the absent skin_piece_cnt gets its
  // default 101 entries.
  EXPECT_EQ(saved["skin_unlock"], Json::array({true}));
}

// The total array decides. If it is missing, empty or not an array, all three go back to 11 zeros,
// even where the daily ones held values. Otherwise a daily array shorter than the total is padded
// with zeros, as [4] beside [1,2,3] becomes [4,0,0], and a longer one stays, as [4,5] beside [1].
TEST_F(UserTest, BannerArraysAreRepairedOnLoad) {
  const std::vector<int> zeros(11, 0);
  struct Case {
    const char* name;
    const char* json;
    std::vector<int> total, daily, time;
  };
  const Case cases[] = {
      {"empty total", R"({"banner_total_cnt":[],"banner_daily_cnt":[4,5],"banner_daily_time":[6]})",
       zeros, zeros, zeros},
      {"no total", R"({"banner_daily_cnt":[4,5],"banner_daily_time":[6]})", zeros, zeros, zeros},
      {"total of the wrong type", R"({"banner_total_cnt":{},"banner_daily_cnt":[4]})", zeros, zeros,
       zeros},
      {"short daily arrays",
       R"({"banner_total_cnt":[1,2,3],"banner_daily_cnt":[4]})",
       {1, 2, 3},
       {4, 0, 0},
       zeros},
      {"longer arrays kept",
       R"({"banner_total_cnt":[1],"banner_daily_cnt":[4,5]})",
       {1},
       {4, 5},
       zeros},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetFolder();
    // Encoded with the program's own encoder but read back with the test codec, so the two have to
    // agree on the format.
    WriteSaveFile(ExtensionMethod::EncodeToBase64(c.json));
    Reload();
    User::SetScore(1);
    User::Save();
    const Json saved = SavedRecord();
    EXPECT_EQ(saved["banner_total_cnt"], Json(c.total));
    EXPECT_EQ(saved["banner_daily_cnt"], Json(c.daily));
    EXPECT_EQ(saved["banner_daily_time"], Json(c.time));
  }
}

// The cases fail at different depths: the Base64 text, the byte count, the characters, the JSON
// and its outermost type. Each time Init keeps the bad content under another name and writes a
// fresh record at once, before any Save.
TEST_F(UserTest, DamagedFileIsSetAsideAndPlayGoesOn) {
  struct Case {
    const char* name;
    std::string content;
  };
  const Case cases[] = {
      {"not Base64", "%% garbage \x01\x02 %%"},
      {"odd number of bytes", "YWJj"},
      {"unpaired surrogate", "ANg="},
      {"not JSON", "aABlAGwAbABvAA=="},    // "hello"
      {"JSON array", "WwAxACwAMgBdAA=="},  // "[1,2]"
      {"empty file", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetFolder();
    // Log entries gather over the whole test, so they are cleared to make the later check speak of
    // this case.
    logs.clear();
    WriteSaveFile(c.content);
    Reload();

    EXPECT_EQ(User::Stage(), 1);
    const std::vector<fs::path> damaged = DamagedFiles();
    // Stops the test before damaged[0] is read from an empty list.
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_EQ(ReadPlain(damaged[0]), c.content) << "kept byte for byte";
    EXPECT_TRUE(Logged(Engine::LogType::Error, damaged[0].string())) << "the log says where";
    const Json fresh = SavedRecord();
    ASSERT_TRUE(fresh.is_object());
    EXPECT_EQ(fresh["stage"], 1);

    User::SetStage(2);
    User::Save();
    Reload();
    EXPECT_EQ(User::Stage(), 2);
    EXPECT_EQ(DamagedFiles().size(), 1u);
  }
}

// A number written another way is read as that number; a member that cannot be read, or a
// stage below 1, keeps the default (stage 1) and the file as it was is kept beside the
// repaired record before anything is saved over it.
TEST_F(UserTest, MembersThatCannotBeReadKeepTheFileAsideBeforeAnySave) {
  // The limit is a 32-bit int: 3000000000 exceeds 2147483647 and cannot be read, while
  // -2147483648.0 is whole and fits, so it is read and then refused for being below 1. Strings may
  // carry a sign, but no trailing blank or hex prefix.
  struct Case {
    std::string member;
    int stage;
    bool keptAside;
    // Null for the cases that are not kept aside; the loop leaves those with `continue` before
    // this pointer is used.
    const char* warning;
  } cases[] = {
      {R"("stage":7)", 7, false, nullptr},
      {R"("stage":7.0)", 7, false, nullptr},
      {R"("stage":"7")", 7, false, nullptr},
      {R"("stage":"+7")", 7, false, nullptr},
      {R"("stage":-2147483648.0)", 1, true, "the saved stage -2147483648 is below 1"},
      {R"("stage":3000000000)", 1, true, "member \"stage\" cannot be read"},
      {R"("stage":"3000000000")", 1, true, "member \"stage\" cannot be read"},
      {R"("stage":7.5)", 1, true, "member \"stage\" cannot be read"},
      {R"("stage":"7 ")", 1, true, "member \"stage\" cannot be read"},
      {R"("stage":"0x7")", 1, true, "member \"stage\" cannot be read"},
      {R"("stage":true)", 1, true, "member \"stage\" cannot be read"},
      {R"("stage":0)", 1, true, "the saved stage 0 is below 1"},
      {R"("stage":-5)", 1, true, "the saved stage -5 is below 1"},
      {R"("stage":4,"color":"red")", 4, true, "member \"color\" cannot be read"},
      {R"("stage":4,"skin_unlock":[true,2])", 4, true, "member \"skin_unlock\" cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    ResetFolder();
    logs.clear();
    const std::string original = Testing::EncodeSaveText("{\"coin\":12," + c.member + "}");
    WriteSaveFile(original);
    Reload();
    EXPECT_EQ(User::Stage(), c.stage);
    EXPECT_EQ(User::Coin(), 12) << "what can be read is kept";
    const std::vector<fs::path> damaged = DamagedFiles();
    if (!c.keptAside) {
      EXPECT_TRUE(damaged.empty());
      EXPECT_EQ(ReadPlain(SaveFile()), original) << "a readable file is not rewritten";
      continue;
    }
    EXPECT_TRUE(Logged(Engine::LogType::Warning, c.warning));
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_EQ(ReadPlain(damaged[0]), original) << "kept byte for byte";
    EXPECT_TRUE(Logged(Engine::LogType::Warning, damaged[0].string())) << "the log says where";
    EXPECT_EQ(SavedRecord()["stage"], c.stage) << "the repaired record is written at once";
    // This load reads the repaired record, whose stage is at least 1, so there is no reason to
    // keep another copy.
    Reload();
    EXPECT_EQ(DamagedFiles().size(), 1u) << "one copy, not one per run";
  }
}

// The second Save runs without a setter in between, so it is the dirty flag left by the failed one
// that brings the coin to disk.
TEST_F(UserTest, FailedWriteKeepsRecordDirtyUntilNextSaveSucceeds) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&folder, const fs::path&file)> breakIt, repair;
  };
  const Case cases[] = {
      {"data folder replaced by a file",
       [](const fs::path& folder, const fs::path&) {
         // Once the folder is gone, the stream creates a plain file at its path, and nothing can
         // be created beneath a plain file.
         fs::remove_all(folder);
         std::ofstream(folder) << "in the way";
       },
       [](const fs::path& folder, const fs::path&) {
         fs::remove(folder);
         fs::create_directory(folder);
       }},
      {"save file replaced by a folder",
       [](const fs::path&, const fs::path& file) {
         // The data folder stays usable here; the directory sitting under the save file's own name
         // is what makes the write fail.
         fs::remove(file);
         fs::create_directory(file);
       },
       [](const fs::path&, const fs::path& file) { fs::remove(file); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetFolder();
    logs.clear();
    // Loads while the folder is still sound, so the error checked below comes from the Save after
    // breakIt.
    Reload();
    c.breakIt(dir, SaveFile());
    User::SetCoin(5);
    User::Save();
    EXPECT_TRUE(User::IsDirty());
    EXPECT_TRUE(Logged(Engine::LogType::Error, "[FileSaveUtil - Save] "));

    c.repair(dir, SaveFile());
    User::Save();
    EXPECT_FALSE(User::IsDirty());
    EXPECT_EQ(SavedRecord()["coin"], 5);
  }
}

// Init cannot write its fresh record over the directory, so the record stays dirty and a later
// Save writes it without any setter being called.
TEST_F(UserTest, FreshRecordThatCannotBeWrittenIsWrittenByNextSave) {
  fs::create_directory(SaveFile());
  User::Init();
  EXPECT_TRUE(User::IsDirty());
  EXPECT_TRUE(DamagedFiles().empty()) << "a folder in the way is not a damaged file";
  fs::remove(SaveFile());
  User::Save();
  EXPECT_FALSE(User::IsDirty());
  EXPECT_EQ(SavedRecord()["stage"], 1);
}

// Deleting the file is the probe: it reappears if Save really wrote.
TEST_F(UserTest, SaveWritesOnlyWhenSomethingChanged) {
  User::Init();
  fs::remove(SaveFile());
  User::Save();
  EXPECT_FALSE(fs::exists(SaveFile()));

  User::SetLastLoseCoin(9);  // memory only
  User::Save();
  EXPECT_FALSE(fs::exists(SaveFile()));

  // Moving the clock tells a new stamp from the one given by Init: 21:05:01 becomes 22:05:01,
  // printed as 10:05:01 PM.
  now += std::chrono::hours(1);
  User::SetKey(2);
  User::Save();
  ASSERT_TRUE(fs::exists(SaveFile()));
  EXPECT_EQ(SavedRecord()["updateTime"], "3/7/2021 10:05:01 PM");
  fs::remove(SaveFile());
  User::Save();
  EXPECT_FALSE(fs::exists(SaveFile()));
}

// The numbers run from 11 to 22 without a repeat, so a setter that stored its number in another
// member would show.
TEST_F(UserTest, EachPropertyIsSavedInItsOwnMember) {
  struct Case {
    const char* member;
    std::function<void()> set;
    std::function<Json()> get;
    Json expected;
  };
  const Case cases[] = {
      {"score", [] { User::SetScore(11); }, [] { return Json(User::Score()); }, 11},
      {"last_ranking", [] { User::SetLastRanking(12); }, [] { return Json(User::LastRanking()); },
       12},
      {"fb_id", [] { User::SetFIREBASE_UID("uid"); }, [] { return Json(User::FIREBASE_UID()); },
       "uid"},
      {"color", [] { User::SetColor(13); }, [] { return Json(User::Color()); }, 13},
      {"skin", [] { User::SetSkin(14); }, [] { return Json(User::Skin()); }, 14},
      {"item", [] { User::SetItem(15); }, [] { return Json(User::Item()); }, 15},
      {"coin", [] { User::SetCoin(16); }, [] { return Json(User::Coin()); }, 16},
      {"key", [] { User::SetKey(17); }, [] { return Json(User::Key()); }, 17},
      {"stage", [] { User::SetStage(18); }, [] { return Json(User::Stage()); }, 18},
      {"adimpressionCount", [] { User::SetAdImpressionCount(19); },
       [] { return Json(User::AdImpressionCount()); }, 19},
      {"rvimpressionCount", [] { User::SetRvImpressionCount(20); },
       [] { return Json(User::RvImpressionCount()); }, 20},
      {"isimpressionCount", [] { User::SetIsImpressionCount(21); },
       [] { return Json(User::IsImpressionCount()); }, 21},
      {"nick_name", [] { User::SetNickName("Nick"); }, [] { return Json(User::NickName()); },
       "Nick"},
      {"country", [] { User::SetCountry("KR"); }, [] { return Json(User::Country()); }, "KR"},
      {"is_country_unlocked", [] { User::SetIsCountryUnlocked(true); },
       [] { return Json(User::IsCountryUnlocked()); }, true},
      {"is_reward_shown", [] { User::SetIsRewardShown(true); },
       [] { return Json(User::IsRewardShown()); }, true},
      {"no_ads", [] { User::SetNoAds(true); }, [] { return Json(User::NoAds()); }, true},
      {"roundCoin", [] { User::SetRoundCoin(22); }, [] { return Json(User::RoundCoin()); }, 22},
  };
  User::Init();
  for (const Case& c : cases)
    c.set();
  User::Save();
  // The file is captured before Reload, so a wrong value here points to writing, and a wrong
  // getter below to loading.
  const Json saved = SavedRecord();
  Reload();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    EXPECT_EQ(saved[c.member], c.expected);
    EXPECT_EQ(c.get(), c.expected);
  }
}

TEST_F(UserTest, SettersHoldTheirRules) {
  User::Init();
  std::vector<int> raised;
  User::OnChangedCoinEvent().AddListener([&raised](int coin) { raised.push_back(coin); });
  User::SetCoin(-5);
  EXPECT_EQ(User::Coin(), 0);
  User::SetCoin(8);
  // Listeners get the clamped value, not -5, and are told even though the coin was already 0.
  EXPECT_EQ(raised, (std::vector<int>{0, 8}));
  User::SetRoundCoin(-3);
  EXPECT_EQ(User::RoundCoin(), 0);
  User::SetKey(-1);
  EXPECT_EQ(User::Key(), 0);
  User::SetStage(-2);
  EXPECT_EQ(User::Stage(), -2) << "stored as given";

  int refreshed = 0;
  User::SetRefreshNoAds([&refreshed] { ++refreshed; });
  // Lowers the flag raised by the setters above, so the next checks concern SetNoAds alone.
  User::Save();
  User::SetNoAds(false);
  EXPECT_EQ(refreshed, 0);
  EXPECT_FALSE(User::IsDirty()) << "an unchanged NoAds leaves the record clean";
  User::SetNoAds(true);
  EXPECT_EQ(refreshed, 1);
  EXPECT_TRUE(User::IsDirty());
}

// Without Init, Coin gives 0 and logs an error, and the setter and Save have no effect. Stage has
// to be asked last, because it loads the record and ends the state under test.
TEST_F(UserTest, UseBeforeInitIsLoggedAndHasNoEffect) {
  EXPECT_EQ(User::Coin(), 0);
  User::SetCoin(5);
  User::IncreaseBannerCount(0);
  User::Save();
  EXPECT_FALSE(User::IsInitialize());
  EXPECT_FALSE(fs::exists(SaveFile()));
  EXPECT_TRUE(Logged(Engine::LogType::Error, "[User - Coin]"));

  EXPECT_EQ(User::Stage(), 1) << "the Stage getter loads the record itself";
  EXPECT_TRUE(User::IsInitialize());
}

// Fresh arrays hold ids 0 to 100. Writing a higher id grows that one array to id + 1: 150 gives
// 151 counts and 120 gives 121 found flags, while the unlock flags stay at 101. Reading past the
// end gives 0 or false and grows nothing.
TEST_F(UserTest, SkinArraysGrowToReachNewIds) {
  User::Init();
  User::IncreaseSkinCnt(150, 2);
  User::IncreaseSkinCnt(150, 3);
  EXPECT_EQ(User::GetSkinCnt(150), 5);
  EXPECT_EQ(User::GetSkinCnt(151), 0);
  EXPECT_FALSE(User::IsSkinFound(150));
  User::SetSkinFound(120);
  EXPECT_TRUE(User::IsSkinFound(120));
  User::SetSkinUnlocked(7);
  EXPECT_TRUE(User::IsSkinUnlocked(7));
  EXPECT_FALSE(User::IsSkinUnlocked(8));
  User::Save();
  Json saved = SavedRecord();
  EXPECT_EQ(saved["skin_piece_cnt"].size(), 151u);
  EXPECT_EQ(saved["skin_piece_cnt"][150], 5);
  EXPECT_EQ(saved["skin_find"].size(), 121u);
  EXPECT_EQ(saved["skin_unlock"].size(), 101u);

  // Sets the flags that exist without adding any, so 100 is unlocked and 101 is not.
  User::SetSkinUnlockedAll();
  EXPECT_TRUE(User::IsDirty());
  EXPECT_TRUE(User::IsSkinUnlocked(100));
  EXPECT_FALSE(User::IsSkinUnlocked(101));

  User::Save();
  User::IncreaseSkinCnt(-1, 1);
  User::SetSkinFound(-1);
  EXPECT_FALSE(User::IsDirty()) << "negative ids are refused";
  EXPECT_EQ(User::GetSkinCnt(-1), 0);
  EXPECT_TRUE(Logged(Engine::LogType::Warning, "[User - IncreaseSkinCnt]"));
}

TEST_F(UserTest, DailyBannerCountFollowsDayOfMonth) {
  User::Init();
  User::IncreaseBannerCount(3);
  User::IncreaseBannerCount(3);
  EXPECT_EQ(User::GetBannerCount(3), 2);
  EXPECT_EQ(User::GetDailyBannerCount(3), 2);
  User::Save();
  // The stored mark is the day of the month, here 7, with no month or year.
  EXPECT_EQ(SavedRecord()["banner_daily_time"][3], 7);

  // The same day of the next month counts as the same day.
  now = LocalTime(2021, 4, 7, 10, 0, 0);
  EXPECT_EQ(User::GetDailyBannerCount(3), 2);
  EXPECT_FALSE(User::IsDirty());

  now = LocalTime(2021, 4, 8, 10, 0, 0);
  // The getter itself sees that day 8 differs from the stored 7, drops the daily count to 0 and
  // makes the record dirty. A read can therefore cause a write at the next Save; the total is
  // unaffected.
  EXPECT_EQ(User::GetDailyBannerCount(3), 0);
  EXPECT_TRUE(User::IsDirty());
  User::IncreaseBannerCount(3);
  EXPECT_EQ(User::GetBannerCount(3), 3);
  EXPECT_EQ(User::GetDailyBannerCount(3), 1);

  User::Save();
  // There are 11 slots, ids 0 to 10, so 11 is the first id past the end.
  EXPECT_EQ(User::GetBannerCount(11), 0);
  EXPECT_EQ(User::GetDailyBannerCount(11), 0);
  User::IncreaseBannerCount(11);
  User::IncreaseBannerCount(-1);
  EXPECT_FALSE(User::IsDirty()) << "ids past the end are ignored";
}

// The formatter takes a std::tm, so no fixture or clock is needed. Hours 0 and 12 both print as
// 12, with AM and PM. Month, day and hour are unpadded, while minute and second take two digits.
TEST(UserDataTest, TimeStampsUseUsGeneralDateTime) {
  struct Case {
    int year, month, day, hour, minute, second;
    const char* text;
  };
  const Case cases[] = {
      {2021, 3, 7, 21, 5, 1, "3/7/2021 9:05:01 PM"},
      {2021, 12, 31, 0, 0, 0, "12/31/2021 12:00:00 AM"},
      {1999, 1, 1, 12, 30, 59, "1/1/1999 12:30:59 PM"},
      {2030, 10, 15, 11, 59, 9, "10/15/2030 11:59:09 AM"},
  };
  for (const Case& c : cases) {
    std::tm t{};
    t.tm_year = c.year - 1900;
    t.tm_mon = c.month - 1;
    t.tm_mday = c.day;
    t.tm_hour = c.hour;
    t.tm_min = c.minute;
    t.tm_sec = c.second;
    EXPECT_EQ(User::UserData::FormatDateTime(t), c.text);
  }
}

// A child process saves in a loop and is killed at random moments; each time the file must
// still hold a whole record, the child's own or an earlier one.
TEST_F(UserTest, KillDuringSavesNeverLeavesUndecodableFile) {
  User::Init();
  std::mt19937 random(20210307);
  std::uniform_int_distribution<int> pauseMicros(0, 4000);
  // Taken before the fork, so the child can compare it with getppid() and leave its loop if the
  // parent is gone.
  const pid_t parent = ::getpid();
  for (int round = 1; round <= 12; ++round) {
    SCOPED_TRACE(round);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      for (int i = 1; ::getppid() == parent; ++i) {
        // The value differs on every pass, so each Save has something to write, and it names its
        // round: round 2 stores 2000001, 2000002 and so on.
        User::SetCoin(round * 1000000 + i);
        User::Save();
        if (i == 1) {
          const char signal = 1;
          // _exit skips the test framework's teardown and the flushing of streams copied from the
          // parent.
          if (::write(ready[1], &signal, 1) != 1) ::_exit(2);
        }
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    // The parent has closed its own write end, so a child that dies early makes read return 0
    // instead of blocking.
    char signal = 0;
    const ssize_t got = ::read(ready[0], &signal, 1);  // the child's first save is done
    ::close(ready[0]);
    ::usleep(static_cast<useconds_t>(pauseMicros(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Checked after the kill and the wait, so a failure here leaves no child running.
    ASSERT_EQ(got, 1);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    const Json record = SavedRecord();
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record.size(), 26u);
    // The parent waited for the first save of this round, so an older coin would mean that a
    // finished save was lost.
    EXPECT_GT(record["coin"].get<int>(), round * 1000000);
    Reload();
    EXPECT_EQ(User::Coin(), record["coin"].get<int>());
    EXPECT_TRUE(DamagedFiles().empty());
  }
}

}  // namespace
}  // namespace Quillfen::Core
