// Buttons and toggles: wiring from documents, toggle groups, interactable state.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/template.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

struct SwitchPanel : Engine::Component {
  std::vector<std::string> calls;
  void AType() { calls.push_back("A"); }
  void BType() { calls.push_back("B"); }
  static void Reflect(Engine::TypeBuilder<SwitchPanel>& t) {
    t.Method("AType", &SwitchPanel::AType);
    t.Method("BType", &SwitchPanel::BType);
  }
};

}  // namespace

ENGINE_REGISTER_COMPONENT(SwitchPanel);

namespace {

class ControlsTest : public Testing::UITest {};

constexpr const char* kPanelDocument = R"({
  "objects": [ { "name": "UI", "components": [ { "type": "RectTransform" }, { "type": "Canvas" } ],
    "children": [
      { "name": "Panel", "components": [ { "type": "SwitchPanel" } ] },
      { "name": "Retry", "components": [
          { "type": "RectTransform", "fields": { "_anchorMin": [0, 0], "_anchorMax": [0, 0],
              "_anchoredPosition": [200, 200], "_sizeDelta": [100, 100] } },
          { "type": "Image", "fields": { "_color": "#FF000080" } },
          { "type": "Button", "fields": { "_onClick": [
              { "target": { "ref": "UI/Panel" }, "method": "AType" },
              { "target": { "ref": "UI/Panel" }, "component": "SwitchPanel", "method": "BType" } ] } } ] },
      { "name": "Switch", "components": [
          { "type": "RectTransform", "fields": { "_anchorMin": [0, 0], "_anchorMax": [0, 0],
              "_anchoredPosition": [600, 200], "_sizeDelta": [100, 100] } },
          { "type": "Image" },
          { "type": "Toggle", "fields": { "_onValueChanged": [
              { "target": { "ref": "UI/Panel" }, "method": "BType" } ] } } ] }
    ] } ]
})";

TEST_F(ControlsTest, ButtonsAndTogglesCallTheMethodsTheirDocumentWires) {
  auto doc = Engine::Template::FromText("panel", kPanelDocument);
  ASSERT_TRUE(doc);
  Engine::GameObject* ui = doc->Instantiate();
  ASSERT_TRUE(ui);
  auto* panel = ui->GetTransform()->Find("Panel")->GetComponent<SwitchPanel>();
  auto* button = ui->GetTransform()->Find("Retry")->GetComponent<Engine::Button>();
  int fromCode = 0;
  button->OnClick().AddListener([&] { ++fromCode; });

  Tap({200, 200});
  EXPECT_EQ(panel->calls, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(fromCode, 1);
  // Firing the event from code, as a retry wired to another control does.
  button->OnClick().Invoke();
  EXPECT_EQ(panel->calls.size(), 4u);

  auto* toggle = ui->GetTransform()->Find("Switch")->GetComponent<Engine::Toggle>();
  panel->calls.clear();
  Tap({600, 200});
  EXPECT_TRUE(toggle->IsOn());
  Tap({600, 200});
  EXPECT_FALSE(toggle->IsOn());
  EXPECT_EQ(panel->calls, (std::vector<std::string>{"B", "B"}));
}

TEST_F(ControlsTest, DocumentsWiringAMissingMethodAreRefused) {
  std::string text = kPanelDocument;
  text.replace(text.find("\"AType\""), 7, "\"Nope\"");
  auto doc = Engine::Template::FromText("panel", text);
  EXPECT_TRUE(!doc || !doc->Instantiate());
  EXPECT_TRUE(Logged(Engine::LogType::Error, "no component with a method \"Nope\""));

  text = kPanelDocument;
  text.replace(text.find("\"method\": \"AType\""), 17, "\"methd\": \"AType\"");
  doc = Engine::Template::FromText("panel", text);
  EXPECT_TRUE(!doc || !doc->Instantiate());
  EXPECT_TRUE(Logged(Engine::LogType::Error, "_onClick"));
}

TEST_F(ControlsTest, AToggleGroupKeepsOneToggleOn) {
  Engine::Canvas* canvas = MakeCanvas();
  auto* group = canvas->GetGameObject()->AddComponent<Engine::ToggleGroup>();
  std::vector<Engine::Toggle*> toggles;
  std::vector<std::string> changes;
  for (int i = 0; i < 3; ++i) {
    auto* image = MakeImage("T" + std::to_string(i), canvas, {200.0f + 300 * i, 200}, {100, 100});
    auto* toggle = image->GetGameObject()->AddComponent<Engine::Toggle>();
    toggle->SetGroup(group);
    toggle->OnValueChanged().AddListener(
        [&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
    toggles.push_back(toggle);
  }
  Tap({200, 200});
  Tap({800, 200});
  // The group turns the old one off before the new one reports.
  EXPECT_EQ(changes, (std::vector<std::string>{"0+", "0-", "2+"}));
  // The last one on stays on unless the group allows none.
  Tap({800, 200});
  EXPECT_TRUE(toggles[2]->IsOn());
  group->SetAllowSwitchOff(true);
  Tap({800, 200});
  EXPECT_FALSE(group->AnyTogglesOn());
  // Without notification, nothing is called.
  changes.clear();
  toggles[1]->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(changes.empty());
  EXPECT_TRUE(toggles[1]->IsOn());
}

}  // namespace
