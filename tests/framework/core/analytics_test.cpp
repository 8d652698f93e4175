// The analytics facade against the recorded services: each event's calls and parameters
// as golden JSON lines, the gate of the social platform, the formats, the one-time flags
// and Init.

#include "framework/core/analytics.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/core/json.h"
#include "engine/core/paths.h"
#include "engine/core/player_prefs.h"
#include "engine/core/system_info.h"
#include "engine/core/time.h"
#include "engine/services/services.h"
#include "framework/core/adjust_events.h"
#include "framework/core/user.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/process.h"

namespace Quillfen::Core {
namespace {

using Json = nlohmann::ordered_json;

// Runs the facade against a recorder in place of the services, a clock the test sets by hand and
// preferences in a folder of its own, so that calls and durations can be compared exactly.
class AnalyticsTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    _dir = Testing::FreshFolder("runner-analytics");
    Engine::Paths::SetPersistentDataPath(_dir);
    // Reload() must follow the change of path: it drops the preferences held in memory and reads
    // those of the empty folder, so flags set by an earlier test do not count as already sent.
    Engine::PlayerPrefs::Reload();
    User::ResetForTests();
    Engine::Services::Reset(recorder);
    Engine::Time::SetRealtimeSource([this] { return now; });
    Analytics::Reset();
  }
  void TearDown() override {
    Analytics::Reset();
    Engine::Services::Reset();
    // The clock source captures this fixture, so it has to be taken out before the fixture is
    // destroyed.
    Engine::Time::SetRealtimeSource({});
    User::ResetForTests();
    Engine::Paths::SetPersistentDataPath({});
    // Reloading after the path is restored detaches the preferences from the test folder, which is
    // deleted last.
    Engine::PlayerPrefs::Reload();
    EngineTest::TearDown();
    std::filesystem::remove_all(_dir);
  }
  // Brings up the social platform, on which the gated events depend. Tests that call this take
  // their line mark afterwards, so anything Init() records stays out of the expected text.
  static void OpenGate() { Engine::Services::SocialPlatform().Init(); }
  // The recorded calls from `from` on, without their stamps.
  std::vector<Json> Calls(std::size_t from = 0) const {
    std::vector<Json> calls;
    for (std::size_t i = from; i < recorder->lines.size(); ++i) {
      // The ordered JSON type keeps the keys as they were recorded. The default type would sort
      // them, and the golden lines could no longer check parameter order.
      Json j = Json::parse(recorder->lines[i]);
      // Frame and time are dropped because they describe the moment of the call, not its content.
      j.erase("frame");
      j.erase("time");
      calls.push_back(std::move(j));
    }
    return calls;
  }
  // The calls as compact JSON text, one per line.
  std::string Text(std::size_t from = 0) const {
    // Joins the calls with a newline after each, the last included, which is why the golden
    // strings end in one too. No calls give an empty string.
    std::string out;
    for (const Json& j : Calls(from))
      out += j.dump() + "\n";
    return out;
  }

  // Shared with the services, which write to it while the test reads its lines. A test remembers
  // lines.size() as a mark and later asks only for what came after it.
  std::shared_ptr<Engine::MemoryRecorder> recorder = std::make_shared<Engine::MemoryRecorder>();
  // The realtime clock in seconds. It moves only when a test assigns it, so durations come out
  // exact.
  double now = 0;
  std::filesystem::path _dir;
};

TEST_F(AnalyticsTest, InitStartsTheServiceSendsFirstOpenOnceAndFilesTheVersion) {
  Analytics::Init();
  const std::string version = Engine::SystemInfo::AppVersion();
  EXPECT_EQ(Text(),
            R"({"service":"gameAnalytics","call":"configureBuild","build":")" + version + "\"}\n" +
                R"({"service":"gameAnalytics","call":"initialize"})" "\n"
                R"({"service":"gameAnalytics","call":"design","eventId":"Tutorial:Firstopen:Start"})" "\n"
                R"({"service":"gameAnalytics","call":"customDimension01","value":"NEW"})" "\n");
  EXPECT_EQ(Engine::PlayerPrefs::GetString("C_V"), version);

  // The flags are on disk at once: a game killed now still knows them.
  Engine::PlayerPrefs::Reload();
  // The value is read after Reload(), so it comes from the file and not from memory.
  EXPECT_EQ(Engine::PlayerPrefs::GetInt("Firstopen"), 1);
  const std::size_t second = recorder->lines.size();
  Analytics::Init();
  EXPECT_EQ(Text(second).find("Firstopen"), std::string::npos);  // once
  // The stored version still equals the running one, so the player counts as NEW on a second start
  // as well.
  EXPECT_NE(Text(second).find(R"("value":"NEW")"), std::string::npos);

  // A player who updated from an earlier version is OLD, and the stored version stays.
  Engine::PlayerPrefs::SetString("C_V", "0.9.0");
  const std::size_t third = recorder->lines.size();
  Analytics::Init();
  EXPECT_NE(Text(third).find(R"("value":"OLD")"), std::string::npos);
  // C_V holds the version first installed, not the last one run. Overwriting it here would turn
  // the player back to NEW at the next start.
  EXPECT_EQ(Engine::PlayerPrefs::GetString("C_V"), "0.9.0");
}

TEST_F(AnalyticsTest, StageStartsSendTheirProgressionTheLevelEventAndTheTutorialSteps) {
  OpenGate();
  Analytics::SetUserProperty("ab_group", "b");
  Analytics::RegistParamAction("hp", [] { return std::string("3"); });  // not on level events
  const std::size_t from = recorder->lines.size();
  // Without the optional arguments item_name and level_type are left out altogether. Stage 7 lies
  // past the tutorial, so no design event follows.
  Analytics::Event_Start(Analytics::PROGRESSION_EVENT, 7);
  EXPECT_EQ(Text(from),
            R"({"service":"gameAnalytics","call":"progression","status":"Start","progression01":"level_7"})" "\n"
            R"({"service":"appAnalytics","call":"logEvent","name":"level_start","parameters":{"level_name":"007","ab_group":"b"}})" "\n");

  const std::size_t second = recorder->lines.size();
  // The 12 becomes item_name "012" and the 2 becomes level_type "2". The user property comes after
  // the event's own parameters, and stage 3 adds a tutorial step.
  Analytics::Event_Start("level", 3, 12, 2);
  EXPECT_EQ(Text(second),
            R"({"service":"gameAnalytics","call":"progression","status":"Start","progression01":"level_3"})" "\n"
            R"({"service":"appAnalytics","call":"logEvent","name":"level_start","parameters":{"level_name":"003","item_name":"012","level_type":"2","ab_group":"b"}})" "\n"
            R"({"service":"gameAnalytics","call":"design","eventId":"Tutorial:Level03:Start"})" "\n");
}

TEST_F(AnalyticsTest, TheTutorialStepsBelongToStagesOneToSix) {
  // The range goes past both ends, so 0, 7 and 8 check that the steps stop where they should. The
  // gate stays closed: tutorial steps are sent without the social platform.
  for (int stage = 0; stage <= 8; ++stage) {
    SCOPED_TRACE(stage);
    const std::size_t from = recorder->lines.size();
    Analytics::Event_Start("level", stage);
    Analytics::Event_Complete("level", stage, 1, 5);
    const std::string text = Text(from);
    const bool tutorial = stage >= 1 && stage <= 6;
    // The trailing colon makes the match exact, and the stage is padded to two digits here, not to
    // three as in level_name.
    const std::string level = fmt::format("Tutorial:Level{:02}:", stage);
    EXPECT_EQ(text.find(level + "Start") != std::string::npos, tutorial);
    EXPECT_EQ(text.find(level + "End") != std::string::npos, tutorial);
  }
}

TEST_F(AnalyticsTest, AWinSendsItsPlayTimeThenTheTutorialCompleteThenTheDesignEvent) {
  OpenGate();
  now = 100;
  Analytics::Event_Start("level", 1);
  now = 112.25;
  const std::size_t from = recorder->lines.size();
  // No play time is passed, so it is measured from Event_Start: 112.25 - 100 = 12.25 seconds.
  Analytics::Event_Complete("level", 1, 1);
  EXPECT_EQ(Text(from),
            R"({"service":"gameAnalytics","call":"progression","status":"Complete","progression01":"level_1","score":1})" "\n"
            R"({"service":"appAnalytics","call":"logEvent","name":"level_end","parameters":{"level_name":"001","success":"1","timespent":12.25}})" "\n"
            R"({"service":"appAnalytics","call":"logEvent","name":"tutorial_complete"})" "\n"
            R"({"service":"gameAnalytics","call":"design","eventId":"Tutorial:Level01:End"})" "\n");
  const std::size_t second = recorder->lines.size();
  // Here the play time is given and used as it stands. The stage is a lost one past the tutorial,
  // and the optional arguments follow as fail 2, level_type 1 and click_count 40.
  Analytics::Event_Complete("level", 12, 0, 3.5, 2, 1, 40);
  EXPECT_NE(Text(second).find(
                R"("parameters":{"level_name":"012","success":"0","timespent":3.5,"fail":"2","level_type":"1","click_count":40}})"),
            std::string::npos)
      << Text(second);
  const std::size_t third = recorder->lines.size();
  // A failure sends only the progression, with 250 as its score. No level_end follows, although
  // the gate is open.
  Analytics::Event_Fail("level", 4, 250);
  EXPECT_EQ(Text(third),
            R"({"service":"gameAnalytics","call":"progression","status":"Fail","progression01":"level_4","score":250})" "\n");
}

TEST_F(AnalyticsTest, GatedEventsAreDroppedQuietlyUntilTheSocialPlatformIsUp) {
  // Stage 9 has no tutorial step, which keeps the counts below simple: this one call adds one sent
  // and one dropped event.
  Analytics::Event_Start("level", 9);            // progression goes, level_start is gated
  Analytics::Event_Upgrade("speed", 2);          // gated
  Analytics::EVENT_AdOpen(Analytics::Ad_Action::prompt, "shop");  // not gated
  Analytics::SetUserProperty("k", "v");          // kept, not forwarded
  EXPECT_EQ(Text(),
            R"({"service":"gameAnalytics","call":"progression","status":"Start","progression01":"level_9"})" "\n"
            R"({"service":"appAnalytics","call":"logEvent","name":"ad_open","parameters":{"placement":"shop","action":"prompt"}})" "\n");
  // Dropped are level_start and skill_upgrade; sent are the progression and ad_open. Holding back
  // a user property counts as neither.
  EXPECT_EQ(Analytics::DroppedCount(), 2);
  EXPECT_EQ(Analytics::SentCount(), 2);
  logs.clear();
  OpenGate();
  const std::size_t from = recorder->lines.size();
  // The property set while the gate was closed now travels with the event, but the events dropped
  // earlier are not sent later.
  Analytics::Event_Upgrade("speed", 2);
  EXPECT_EQ(Text(from),
            R"({"service":"appAnalytics","call":"logEvent","name":"skill_upgrade","parameters":{"skill_name":"speed","skill_level":2,"k":"v"}})" "\n");
  EXPECT_TRUE(logs.empty());  // dropping is silent
}

TEST_F(AnalyticsTest, ExtraParametersAndUserPropertiesFollowInTheOrderTheyCameReplacedInPlace) {
  OpenGate();
  int calls = 0;
  Analytics::RegistParamAction("first", [&calls] { return std::to_string(++calls); });
  Analytics::RegistParamAction("second", [] { return std::string("x"); });
  // Registering a name again swaps the function but keeps its place ahead of "second". The counter
  // reads again1 and then again2, so the old function no longer runs and the new one runs once for
  // each event with parameters.
  Analytics::RegistParamAction("first", [&calls] { return "again" + std::to_string(++calls); });
  // A null function is accepted and gives an empty value; the key is still sent.
  Analytics::RegistParamAction("none", nullptr);
  Analytics::SetUserProperty("u1", "a");
  Analytics::SetUserProperty("u2", "b");
  // The new value takes over the old place, so u1 still comes before u2.
  Analytics::SetUserProperty("u1", "c");
  const std::size_t from = recorder->lines.size();
  // A number stays a number in the JSON, while the text value of the next call is quoted.
  Analytics::LogFirebase("custom", Analytics::FB_PARAM::value, 5);
  Analytics::LogFirebase("named", Analytics::FB_PARAM::placement, "menu");
  // An event without a parameter of its own gets neither the registered parameters nor the user
  // properties.
  Analytics::LogFirebase("bare");
  EXPECT_EQ(Text(from),
            R"({"service":"appAnalytics","call":"logEvent","name":"custom","parameters":{"value":5,"first":"again1","second":"x","none":"","u1":"c","u2":"b"}})" "\n"
            R"({"service":"appAnalytics","call":"logEvent","name":"named","parameters":{"placement":"menu","first":"again2","second":"x","none":"","u1":"c","u2":"b"}})" "\n"
            R"({"service":"appAnalytics","call":"logEvent","name":"bare"})" "\n");
}

TEST_F(AnalyticsTest, EveryTenthImpressionUpToAHundredHasItsOwnAppEvent) {
  OpenGate();
  User::Init();
  // The event adds one before it reports, so 29 leads to 30, a multiple of ten that earns the
  // numbered event.
  User::SetAdImpressionCount(29);
  const std::size_t from = recorder->lines.size();
  Analytics::EVENT_AdImpression();
  EXPECT_EQ(Text(from),
            R"({"service":"appAnalytics","call":"logEvent","name":"ad_impression_end","parameters":{"count":30}})" "\n"
            R"({"service":"socialPlatform","call":"logAppEvent","name":"AdImpression"})" "\n"
            R"({"service":"socialPlatform","call":"logAppEvent","name":"AdImpression_30","valueToSum":30})" "\n");
  EXPECT_FALSE(User::IsDirty());  // saved
  // Forgetting the user and loading it again shows that the 30 was written to storage and not
  // merely held in memory.
  User::ResetForTests();
  User::Init();
  EXPECT_EQ(User::AdImpressionCount(), 30);
  // 31 is no multiple of ten, 100 is the last count with a numbered event, and 110 is a multiple
  // past the limit.
  for (const int count : {31, 100, 110}) {
    User::SetAdImpressionCount(count - 1);
    const std::size_t mark = recorder->lines.size();
    Analytics::EVENT_AdImpression();
    const bool numbered = Text(mark).find("AdImpression_") != std::string::npos;
    EXPECT_EQ(numbered, count == 100) << count;
  }
  const std::size_t mark = recorder->lines.size();
  // Interstitial and rewarded ads have counters of their own. Both report 1 although the general
  // count is at 110, and neither sends a social platform event.
  Analytics::EVENT_IsImpression();
  Analytics::EVENT_RvImpression();
  EXPECT_EQ(Text(mark),
            R"({"service":"appAnalytics","call":"logEvent","name":"ad_interstital_end","parameters":{"count":1}})" "\n"
            R"({"service":"appAnalytics","call":"logEvent","name":"ad_rewarded_end","parameters":{"count":1}})" "\n");
}

TEST_F(AnalyticsTest, AdNetworkErrorCodesMapToTheServicesErrorKinds) {
  // 511 lies between mapped codes and still gives Unknown, so the mapping goes by single codes and
  // not by ranges. Zero and negative codes fall back the same way.
  const std::pair<int, Engine::AdError> table[] = {
      {508, Engine::AdError::InternalError},    {510, Engine::AdError::InternalError},
      {509, Engine::AdError::NoFill},           {520, Engine::AdError::Offline},
      {524, Engine::AdError::UnableToPrecache}, {526, Engine::AdError::UnableToPrecache},
      {1022, Engine::AdError::InvalidRequest},  {1023, Engine::AdError::InvalidRequest},
      {1036, Engine::AdError::InvalidRequest},  {1037, Engine::AdError::InvalidRequest},
      {511, Engine::AdError::Unknown},          {0, Engine::AdError::Unknown},
      {-1, Engine::AdError::Unknown}};
  for (const auto& [code, kind] : table) EXPECT_EQ(Analytics::getLatestAdError(code), kind) << code;
  // A failed interstitial carries the kind of the code it failed with.
  Analytics::HandleInterstitialFailedToShow("level_end", 520);
  EXPECT_EQ(Analytics::LatestInterstitialError(), 520);
  EXPECT_EQ(Text(),
            R"({"service":"gameAnalytics","call":"ad","action":"FailedShow","type":"Interstitial","sdk":"ironsource","placement":"level_end","error":"Offline"})" "\n"
            R"({"service":"appAnalytics","call":"logEvent","name":"ad_interstitial","parameters":{"placement":"level_end","action":"fail_show"}})" "\n");
}

TEST_F(AnalyticsTest, RewardedAdsReportTheRewardAndTimeTheShow) {
  OpenGate();
  const std::size_t from = recorder->lines.size();
  // The last argument becomes is_first, sent as 1 or 0 and not as a JSON boolean.
  Analytics::EVENT_AdReward(Analytics::Ad_Action::rewarded, "double_coin", true);
  EXPECT_EQ(Text(from),
            R"({"service":"gameAnalytics","call":"ad","action":"RewardReceived","type":"RewardedVideo","sdk":"ironsource","placement":"double_coin"})" "\n"
            R"({"service":"appAnalytics","call":"logEvent","name":"ad_rewarded","parameters":{"placement":"double_coin","action":"rewarded","is_first":1}})" "\n");
  now = 50;
  // Starts timing the show at 50.
  Analytics::HandleRewardedAdOpening("double_coin");
  now = 52;
  // The time the application spends paused does not count. The show runs from 50 to 52 and again
  // from 70 to 71.5, so 2 + 1.5 seconds give the expected 3500 ms; the 18 seconds between are left
  // out.
  Analytics::OnApplicationPause(true, "double_coin");
  now = 70;
  Analytics::OnApplicationPause(false, "double_coin");
  now = 71.5;
  const std::size_t second = recorder->lines.size();
  Analytics::EVENT_AdReward(Analytics::Ad_Action::start, "double_coin", false);
  EXPECT_NE(Text(second).find(R"("action":"Show","type":"RewardedVideo","sdk":"ironsource","placement":"double_coin","durationMs":3500)"),
            std::string::npos)
      << Text(second);
  Analytics::HandleRewardedAdFailedToLoad("double_coin", 509);
  // The load failure is searched for from the same mark, because the handler adds its calls after
  // those of the start event.
  EXPECT_NE(Text(second).find(R"("action":"fail_load","is_first":0)"), std::string::npos);
}

TEST_F(AnalyticsTest, FirstTapIsSentOnceAndAgainAfterAReinstall) {
  Analytics::EVENT_FirstTap();
  // The second tap finds the flag set and must add nothing, so each expected line appears once.
  Analytics::EVENT_FirstTap();
  // The same design event as first-open, as the dashboards have it.
  EXPECT_EQ(Text(),
            R"({"service":"gameAnalytics","call":"design","eventId":"Tutorial:Firstopen:Start"})" "\n"
            R"({"service":"appAnalytics","call":"logEvent","name":"f_first_tap"})" "\n");
  Engine::PlayerPrefs::Reload();  // killed: the flag was saved when it was set
  EXPECT_EQ(Engine::PlayerPrefs::GetInt("f_first_tap"), 1);
  // The one-time flag lives only in the preferences, so wiping them makes the next tap a first one
  // again.
  Engine::PlayerPrefs::DeleteAll();  // a reinstall
  const std::size_t from = recorder->lines.size();
  Analytics::EVENT_FirstTap();
  EXPECT_NE(Text(from).find("f_first_tap"), std::string::npos);

  EXPECT_FALSE(Analytics::IsSendedEvent("first_shop"));
  Analytics::SetSendedEvent("first_shop");
  // Reading back after a reload shows that SetSendedEvent saves at once, so a game killed right
  // after an event does not send it twice.
  Engine::PlayerPrefs::Reload();
  EXPECT_TRUE(Analytics::IsSendedEvent("first_shop"));
  Engine::PlayerPrefs::SetInt("first_shop", 2);
  // Only the value 1 means sent; any test for non-zero would wrongly accept the 2.
  EXPECT_FALSE(Analytics::IsSendedEvent("first_shop"));
}

TEST_F(AnalyticsTest, FormatsOfTheDayEventsShopsAndFunnels) {
  OpenGate();
  const std::size_t from = recorder->lines.size();
  // Day 3, theme 1, step 0. Step 0 starts the whole day, so the tutorial event names neither the
  // step nor "jump".
  Analytics::Event_StartV2("level", 3, 1, 0, "jump");
  // Day 2, theme 1, step 3. Here the design event names the step as Step3_jump and goes ahead of
  // the progression, the reverse of the start. The final 4 is the play time in level_end.
  Analytics::Event_CompleteV2("level", 2, 1, 3, "jump", 1, true, 4);
  Analytics::EVENT_VisitShop01();
  Analytics::EVENT_BuyUpgrade();
  // The unlock number is padded to two digits, whereas the shade number below is not.
  Analytics::EVENT_NewUnlock(2);
  Analytics::EVENT_NewUnlock(4);  // nothing
  Analytics::EVENT_StartShade(5);
  // One call feeds two services. "stage_end" is the itemId of the one and the placement of the
  // other, while "reward" reaches only the resource event.
  Analytics::Event_GetCoin(AnalyticsString::COIN, 40, "reward", "stage_end");
  Analytics::EVENT_MobileNotification(Analytics::Event_Action::accept,
                                      Analytics::Noti_Placement::option);
  // The padding counts digits and not characters: three digits after the sign give -007, where a
  // plain width of three would give -07. The progression name is not padded at all.
  Analytics::Event_Start("level", -7);  // a negative number keeps its sign before the zeros
  EXPECT_EQ(Text(from),
            R"({"service":"gameAnalytics","call":"progression","status":"Start","progression01":"Day03","progression02":"Theme01-Step00"})" "\n"
            R"({"service":"appAnalytics","call":"logEvent","name":"level_start","parameters":{"level_name":"003"}})" "\n"
            R"({"service":"gameAnalytics","call":"design","eventId":"Tutorial:Day3:Start"})" "\n"
            R"({"service":"gameAnalytics","call":"design","eventId":"Tutorial:Day2:Step3_jump:End"})" "\n"
            R"({"service":"gameAnalytics","call":"progression","status":"Complete","progression01":"Day02","progression02":"Theme01-Step03","score":1})" "\n"
            R"({"service":"appAnalytics","call":"logEvent","name":"level_end","parameters":{"level_name":"002","success":"1","timespent":4}})" "\n"
            R"({"service":"appAnalytics","call":"logEvent","name":"visit_shop"})" "\n"
            R"({"service":"gameAnalytics","call":"design","eventId":"Normal:VisitShop01:Start"})" "\n"
            R"({"service":"gameAnalytics","call":"design","eventId":"Normal:Upgrade:Buy"})" "\n"
            R"({"service":"gameAnalytics","call":"design","eventId":"Tutorial:Newunlock02:Open"})" "\n"
            R"({"service":"gameAnalytics","call":"design","eventId":"Tutorial:Shade_5:Start"})" "\n"
            R"({"service":"gameAnalytics","call":"resource","flow":"Source","currency":"coin","amount":40,"itemType":"reward","itemId":"stage_end"})" "\n"
            R"({"service":"appAnalytics","call":"logEvent","name":"earn_virtual_currency","parameters":{"placement":"stage_end","Virtual_currency_name":"coin","item_name":"coin","value":40}})" "\n"
            R"({"service":"appAnalytics","call":"logEvent","name":"notification","parameters":{"placement":"option","action":"accept"}})" "\n"
            R"({"service":"gameAnalytics","call":"progression","status":"Start","progression01":"level_-7"})" "\n"
            R"({"service":"appAnalytics","call":"logEvent","name":"level_start","parameters":{"level_name":"-007"}})" "\n");
}

TEST_F(AnalyticsTest, TheAttributionTokensAreReadAndABadAssetIsRefusedByName) {
  const auto events = AdjustEvents::singleton();
  ASSERT_NE(events, nullptr);
  EXPECT_EQ(events->Token("level_1_start"), "");  // the service is not part of this build
  EXPECT_EQ(events->Token("no_such_milestone"), "");
  // Lies in the test folder, so TearDown() removes it with the rest. Each case below overwrites it
  // and loads it anew.
  const auto file = _dir / "AdjustEvents.json";
  Testing::WriteText(file.string(), R"({"first_open": "abc123"})");
  const auto one = AdjustEvents::FromFile("x", file);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->Token("first_open"), "abc123");
  Testing::WriteText(file.string(), R"({"level_11_end": "abc"})");
  // One unknown key refuses the whole file: the result is null, not an object with the entry
  // skipped, and the log names the key.
  EXPECT_EQ(AdjustEvents::FromFile("x", file), nullptr);
  EXPECT_TRUE(Logged(Engine::LogType::Error, "/level_11_end: no such milestone"));
  Testing::WriteText(file.string(), R"({"first_open": 5})");
  EXPECT_EQ(AdjustEvents::FromFile("x", file), nullptr);
  // The message carries the file's path as well as the key, so a wrong value type can be traced to
  // its place.
  EXPECT_TRUE(Logged(Engine::LogType::Error, file.string() + ": /first_open: expected a token"));
}

}  // namespace
}  // namespace Quillfen::Core
