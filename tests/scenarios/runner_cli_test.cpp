// The runner command: options, scripts and repeatable state dumps.

#include <gmock/gmock.h>

#include <cstdlib>

#include "tests/support/process.h"

namespace {

using Testing::FreshFolder;
using ::testing::HasSubstr;
using Testing::ReadText;
using Testing::RunRunner;
using Testing::WriteText;

// Starts the runner as a child process and judges it by what it leaves behind: exit code, error
// text, state dump and screenshot. Two tests feed it tables of bad options and bad script lines
// and expect exit code 2 with a message that points at the culprit. The others play short headless
// runs and check that the dump's frame number follows from the options, that equal input gives
// equal dumps, and that a damaged font costs a warning and not the run.
TEST(RunnerCommandTest, BadOptionsExitWithTwoAndNameTheOption) {
  const std::string data = " --data-dir " + FreshFolder("runner-cli");
  // The second member is text the error output must contain: mostly just the option, but the
  // longer entries also pin the reason given. The seed 4294967296 is 2^32, one more than the
  // largest seed the next test accepts.
  struct Case {
    std::string arguments, named;
  } cases[] = {
      {"--headless --frames abc", "--frames"},
      {"--headless --frames 0", "--frames"},
      {"--headless --seconds -1", "--seconds"},
      {"--headless --seed x", "--seed"},
      {"--headless --script /no/such/script.jsonl", "--script"},
      {"--headless --bogus", "--bogus"},
      {"--headless --mechanic E_Fast", "--mechanic"},
      {"--headless --mechanic c_limit", "--mechanic"},
      {"--headless --scene NoSuchScene", "--scene"},
      {"--headless --scene 7", "--scene"},
      {"--headless --audio speakers", "--audio"},
      // Files written at exit are checked at start-up, before the run is played.
      {"--headless --audio wave:/tmp", "--audio: /tmp is a folder"},
      {"--headless --audio wave:/no/such/folder/run.wav", "--audio: no folder /no/such/folder"},
      {"--headless --record /tmp", "--record: /tmp is a folder"},
      // Numbers are plain decimal and in range, the same rule for every numeric option.
      {"--headless --frames 99999999999999999999999", "--frames"},
      {"--headless --frames 1e18", "--frames"},
      {"--headless --frames 0x10", "--frames"},
      {"--headless --frames +5", "--frames"},
      {"--headless --frames 5.0", "--frames"},
      {"--headless --frames ''", "--frames"},
      {"--headless --frames ' 5'", "--frames"},
      {"--headless --seconds inf", "--seconds"},
      {"--headless --seconds nan", "--seconds"},
      {"--headless --seconds 1e3", "--seconds"},
      {"--headless --seconds 0.000", "--seconds"},
      {"--headless --seconds .5", "--seconds"},
      {"--headless --seed -1", "--seed"},
      {"--headless --seed 4294967296", "--seed"},
      {"--headless --stage 0", "--stage"},
      {"--headless --stage 3000000000", "--stage"},
      {"--headless --until-stage 2.5", "--until-stage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    // The quotes in the table rely on a shell splitting this string: '' arrives as an empty value
    // and ' 5' keeps its leading blank.
    const auto result = RunRunner(c.arguments + data);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_THAT(result.errorOutput, HasSubstr(c.named));
  }
}

TEST(RunnerCommandTest, NumbersAreReadAsPlainDecimals) {
  const std::string folder = FreshFolder("runner-numbers");
  // The second member is matched as it is spelled in the dump. Half a second at 60 frames a second
  // gives frame 30, and 4294967295 is the largest value 32 unsigned bits hold.
  struct Case {
    std::string arguments, frame;
  } cases[] = {
      {"--frames 010", "\"frame\": 10"},  // a leading zero is not octal
      {"--seconds 0.5", "\"frame\": 30"},
      {"--frames 12 --seed 4294967295", "\"frame\": 12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const auto result = RunRunner("--headless " + c.arguments + " --data-dir " + folder +
                                  " --dump-state " + folder + "/d.json");
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
    EXPECT_THAT(ReadText(folder + "/d.json"), HasSubstr(c.frame));
  }
}

TEST(RunnerCommandTest, BadScriptLinesNameTheFileAndLine) {
  const std::string folder = FreshFolder("runner-script");
  const std::string script = folder + "/input.jsonl";
  // The oversized numbers aim at different limits. 1e400 and 741E902 overflow a double, so parsing
  // itself fails; 1e39 fits a double but not a float, and is caught by the pixel range. 4294967297
  // is 2^32 + 1 and would turn into a valid 1 if cut to 32 bits; 18446744073709551615 is 2^64 - 1
  // and would turn into -1 as a signed 64-bit number.
  struct Case {
    std::string badLine, fault;
  } cases[] = {
      {"{\"frame\": 3, \"pointer\": \"press\", \"x\": 1, \"y\": 2}", "\"pointer\" must be"},
      {"{\"frame\": 3, \"pointer\": \"down\"}", "a pointer event needs numbers \"x\" and \"y\""},
      {"{\"frame\": -1, \"key\": \"4\"}", "\"frame\""},
      {"{\"frame\": 3, \"key\": \"NoSuchKey\"}", "unknown key"},
      {"{\"frame\": 3, \"touches\": 2, \"key\": \"4\"}", "expected exactly one of"},
      {"{\"frame\": 3, \"key\": \"4\", \"extra\": 1}", "unknown member \"extra\""},
      {"{\"frame\": 3, \"key\": ", "not valid JSON"},
      // Numbers too large for any type, and coordinates that would not replay.
      {"{\"frame\":1,\"pointer\":\"down\",\"x\":1e400,\"y\":300}", "not valid JSON"},
      {"741E902", "not valid JSON"},
      {"{\"frame\": 3, \"pointer\": \"down\", \"x\": 1e39, \"y\": 300}",
       "\"x\" and \"y\" must lie within -100000 … 100000 pixels"},
      {"{\"frame\": 3, \"pointer\": \"move\", \"x\": 270, \"y\": -100000.5}",
       "\"x\" and \"y\" must lie within"},
      {"{\"frame\": 3, \"touches\": 4294967297}", "\"touches\" must be a number 0 … 10"},
      {"{\"frame\": 3, \"touches\": -1}", "\"touches\" must be a number 0 … 10"},
      {"{\"frame\": 18446744073709551615, \"key\": \"4\"}", "\"frame\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.badLine);
    // A good line and a blank one come first, so the bad line is the third. The expected position
    // holds only if blank lines are counted too.
    WriteText(script, "{\"frame\": 1, \"key\": \"4\"}\n\n" + c.badLine + "\n");
    const auto result =
        RunRunner("--headless --frames 5 --data-dir " + folder + " --script " + script);
    EXPECT_EQ(result.exitCode, 2);
    // The fault follows the position directly, so each entry in the table must be the start of the
    // message, not a piece from its middle.
    EXPECT_THAT(result.errorOutput, HasSubstr(script + ":3: " + c.fault));
  }
}

TEST(RunnerCommandTest, SameOptionsAndScriptGiveTheSameDump) {
  const std::string folder = FreshFolder("runner-repeat");
  const std::string script = folder + "/input.jsonl";
  // A press, a drag, a release and a key, all well before frame 90, so that the dumps compare
  // state that input has already changed.
  WriteText(script,
            "{\"frame\": 2, \"pointer\": \"down\", \"x\": 270, \"y\": 300}\n"
            "{\"frame\": 9, \"pointer\": \"move\", \"x\": 300, \"y\": 300}\n"
            "{\"frame\": 20, \"pointer\": \"up\", \"x\": 300, \"y\": 300}\n"
            "{\"frame\": 30, \"key\": \"4\"}\n");
  std::string dumps[2];
  for (int run = 0; run < 2; ++run) {
    const std::string dump = folder + "/dump" + std::to_string(run) + ".json";
    // The data folder is requested anew inside the loop, because progress saved by the first run
    // could otherwise change the second. The script and the seed are shared.
    const auto result = RunRunner("--headless --frames 90 --seed 7 --data-dir " +
                                  FreshFolder("runner-repeat-data") + " --script " + script +
                                  " --dump-state " + dump);
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
    dumps[run] = ReadText(dump);
  }
  // Two empty dumps would compare equal, so the comparison below means something only once this
  // holds.
  EXPECT_FALSE(dumps[0].empty());
  EXPECT_EQ(dumps[0], dumps[1]);
  EXPECT_THAT(dumps[0], HasSubstr("\"frame\": 90"));
}

TEST(RunnerCommandTest, SecondsCountGameTime) {
  const std::string folder = FreshFolder("runner-seconds");
  const auto result = RunRunner("--headless --scene GameScene --seconds 2 --data-dir " + folder +
                                " --dump-state " + folder + "/d.json");
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  const std::string dump = ReadText(folder + "/d.json");
  // 2 s at 60 frames a second is 120 frames.
  EXPECT_THAT(dump, HasSubstr("\"frame\": 120"));
  EXPECT_THAT(dump, HasSubstr("\"scene\": \"GameScene\""));
}

}  // namespace

namespace {

// The first 1,000 bytes of a font: a table directory that points past the file's end.
TEST(RunnerCommandTest, ADamagedDefaultFontGivesWayToTheGamesOwnWithOneWarning) {
  const std::string folder = Testing::FreshFolder("runner-font");
  const std::string whole = Testing::ReadText("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  // With 1000 bytes or fewer the cut below would remove nothing and the font would still be whole.
  ASSERT_GT(whole.size(), 1000u);
  Testing::WriteText(folder + "/cut.ttf", whole.substr(0, 1000));
  ::setenv("RUNNER_FONT", (folder + "/cut.ttf").c_str(), 1);
  // --verbose: a release build keeps only errors of the engine's log.
  const auto result = Testing::RunRunner("--headless --verbose --scene GameScene --frames 3 " +
                                         std::string("--data-dir ") + folder + " --screenshot " +
                                         folder + "/shot.png");
  ::unsetenv("RUNNER_FONT");
  // RUNNER_FONT is already unset here, so a check that fails and leaves the test early cannot pass
  // the cut font on to later tests.
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  const std::string warning = "cut.ttf: the table \"GDEF\" lies past the end of the file; ";
  const auto first = result.errorOutput.find(warning);
  ASSERT_NE(first, std::string::npos) << result.errorOutput;
  // Searching again from one character past the first match finds a repeat if there is one.
  EXPECT_EQ(result.errorOutput.find(warning, first + 1), std::string::npos) << "one warning";
  // A screenshot with content shows that the run went on to write its picture despite the font.
  EXPECT_FALSE(Testing::ReadText(folder + "/shot.png").empty());
}

}  // namespace
