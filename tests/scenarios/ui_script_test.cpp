// A headless run presses UI buttons from a script, as the window's pointer would.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/json.h"
#include "tests/support/process.h"

namespace {

using Testing::FreshFolder;
using Testing::ReadText;
using Testing::RunRunner;
using Testing::WriteText;

// One scene: a canvas with a row of two buttons centred at (350, 200) and (730, 200).
constexpr const char* kScene = R"({ "objects": [
  { "name": "Canvas", "components": [ { "type": "RectTransform" }, { "type": "Canvas" } ],
    "children": [ { "name": "Row", "components": [
        { "type": "RectTransform", "fields": { "_anchorMin": [0, 0], "_anchorMax": [1, 0],
            "_pivot": [0.5, 0], "_anchoredPosition": [0, 120], "_sizeDelta": [0, 160] } },
        { "type": "HorizontalLayoutGroup", "fields": { "_spacing": 240,
            "_childAlignment": "MiddleCenter" } } ],
      "children": [
        { "name": "Play", "components": [ { "type": "RectTransform", "fields": { "_sizeDelta": [140, 140] } },
            { "type": "Image" }, { "type": "Button" } ] },
        { "name": "Quit", "components": [ { "type": "RectTransform", "fields": { "_sizeDelta": [140, 140] } },
            { "type": "Image" }, { "type": "Button" } ] } ] } ] } ] })";

// The scripted points follow from the scene's numbers. The row starts 120 above the bottom edge
// and is 160 high, so its middle is at y = 120 + 160 / 2 = 200. Two buttons 140 wide with 240
// between them have centres 380 apart, at x = 350 and 730, so Play covers 280 to 420 and Quit 660
// to 800. A press at x = 540 falls in the gap, and y = 900 is far outside both.
TEST(UIScriptTest, ScriptedPointerPressesTheButtonUnderIt) {
  const std::string assets = FreshFolder("ui-assets");
  std::filesystem::create_directories(assets + "/scenes");
  WriteText(assets + "/build_scenes.json", R"({ "scenes": ["Buttons"] })");
  WriteText(assets + "/scenes/Buttons.json", kScene);
  const std::string folder = FreshFolder("ui-script");
  // Play, then a press beside the buttons and a press on Quit released away from it:
  // one click only.
  WriteText(folder + "/input.jsonl",
            "{\"frame\": 3, \"pointer\": \"down\", \"x\": 350, \"y\": 200}\n"
            "{\"frame\": 4, \"pointer\": \"up\", \"x\": 350, \"y\": 200}\n"
            "{\"frame\": 6, \"pointer\": \"down\", \"x\": 540, \"y\": 200}\n"
            "{\"frame\": 7, \"pointer\": \"up\", \"x\": 540, \"y\": 200}\n"
            "{\"frame\": 9, \"pointer\": \"down\", \"x\": 730, \"y\": 200}\n"
            "{\"frame\": 10, \"pointer\": \"up\", \"x\": 730, \"y\": 900}\n");
  // Set before the run so that the runner finds the assets written above, and removed right after
  // it so that later tests in this process do not see it.
  setenv("RUNNER_ASSET_DIR", assets.c_str(), 1);
  // Twelve frames leave room after the last scripted event, at frame 10.
  const auto result = RunRunner("--headless --frames 12 --data-dir " + folder + " --script " +
                                folder + "/input.jsonl --dump-state " + folder + "/state.json");
  unsetenv("RUNNER_ASSET_DIR");
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  // With exceptions off, malformed text gives a discarded value, which the object check below
  // turns into a failure before any field is read.
  const auto state = Engine::Json::parse(ReadText(folder + "/state.json"), nullptr, false);
  ASSERT_TRUE(state.is_object());
  EXPECT_EQ(state["ui"]["clicks"], 1);
  EXPECT_EQ(state["ui"]["lastClick"], "Canvas/Row/Play");
}

}  // namespace
