// Buttons and toggles: wiring from documents, toggle groups, interactable state.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/template.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_draw.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/safe_area.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

// Records, in order, the calls that event wiring in a document makes, so that a test can compare
// both which methods ran and their sequence. Reflect gives each method the name that a document's
// "method" entry uses; a method left out of it can't be wired. The methods take no arguments, yet
// the panel document wires them to a button's click and to a toggle's change alike. The tests read
// `calls` directly and clear it between parts.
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

// Stands at global scope, so the unnamed namespace is closed before it and opened again after it.
// The document below creates the component by this name, as "type": "SwitchPanel".
ENGINE_REGISTER_COMPONENT(SwitchPanel);

namespace {

// Adds nothing to the shared fixture; it gives these tests their own suite name.
class ControlsTest : public Testing::UITest {};

// Two controls wired to one panel. References are paths from the root object, "UI/Panel". A
// listener may leave out "component", as the first one does, and the method is then looked for
// among the target's components. Both controls are anchored to the canvas's lower-left corner, so
// the tests tap at the very numbers given as _anchoredPosition. The refusal test edits this text
// by searching for exact fragments, so spacing around "method" matters.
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
  // Listeners added from code join those from the document and don't replace them: one tap must
  // reach all three. The counter is captured by reference, so it has to outlive every firing of
  // the event.
  button->OnClick().AddListener([&] { ++fromCode; });

  Tap({200, 200});
  // The order is that of the entries in _onClick.
  EXPECT_EQ(panel->calls, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(fromCode, 1);
  // Firing the event from code, as a retry wired to another control does.
  button->OnClick().Invoke();
  // Two calls from the tap and two from Invoke, which needs no pointer event.
  EXPECT_EQ(panel->calls.size(), 4u);

  // The document sets no _isOn, and the toggle starts off: the first tap turns it on, the second
  // off.
  auto* toggle = ui->GetTransform()->Find("Switch")->GetComponent<Engine::Toggle>();
  panel->calls.clear();
  Tap({600, 200});
  EXPECT_TRUE(toggle->IsOn());
  Tap({600, 200});
  EXPECT_FALSE(toggle->IsOn());
  // One call for each change, off as well as on; the wired method isn't told the new value.
  EXPECT_EQ(panel->calls, (std::vector<std::string>{"B", "B"}));
}

TEST_F(ControlsTest, DocumentsWiringAMissingMethodAreRefused) {
  std::string text = kPanelDocument;
  // Seven characters are "AType" with its quotes. The fragment must occur in the document: if the
  // search failed, replace would throw std::out_of_range and the test would end there.
  text.replace(text.find("\"AType\""), 7, "\"Nope\"");
  auto doc = Engine::Template::FromText("panel", text);
  // The refusal may come at reading or at instantiating; the logged error shows that it came for
  // the right reason.
  EXPECT_TRUE(!doc || !doc->Instantiate());
  EXPECT_TRUE(Logged(Engine::LogType::Error, "no component with a method \"Nope\""));

  text = kPanelDocument;
  // Starts again from the intact text and misspells the key instead of the value; the 17
  // characters run from the quote before method to the one after AType. The error has to name the
  // field that holds the bad entry.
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
    // Centres at x 200, 500 and 800, each 100 wide, so that the taps below at 200 and 800 hit the
    // first and the third.
    auto* image = MakeImage("T" + std::to_string(i), canvas, {200.0f + 300 * i, 200}, {100, 100});
    auto* toggle = image->GetGameObject()->AddComponent<Engine::Toggle>();
    toggle->SetGroup(group);
    // The index is captured by value, because the loop variable is gone when the listener runs. A
    // report reads "0+" for the first toggle turned on and "0-" for it turned off.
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
  // A tap would otherwise flip it; here the group holds it on, since turning it off would leave
  // none on.
  EXPECT_TRUE(toggles[2]->IsOn());
  group->SetAllowSwitchOff(true);
  Tap({800, 200});
  EXPECT_FALSE(group->AnyTogglesOn());
  // Without notification, nothing is called.
  changes.clear();
  // No toggle is on at this point and the record was just cleared, so an entry could only come
  // from this call.
  toggles[1]->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(changes.empty());
  EXPECT_TRUE(toggles[1]->IsOn());
}

}  // namespace

namespace {

// Every UI type reads its fields from a document, enumerations by name.
TEST_F(ControlsTest, EveryUITypeReadsItsFieldsFromADocument) {
  // Most values differ from what a bare component would plausibly hold, and references point both
  // up the tree (the toggle's group is on the root) and down it (the scroll view's content is its
  // own child).
  auto doc = Engine::Template::FromText("all", R"({
    "objects": [ { "name": "UI", "components": [
        { "type": "RectTransform" },
        { "type": "Canvas", "fields": { "_referenceResolution": [720, 1280],
            "_screenMatchMode": "MatchWidthOrHeight", "_matchWidthOrHeight": 1, "_sortingOrder": 3 } },
        { "type": "ToggleGroup", "fields": { "_allowSwitchOff": true } } ],
      "children": [
        { "name": "Safe", "components": [ { "type": "RectTransform" },
            { "type": "SafeArea", "fields": { "_edges": 3 } },
            { "type": "CanvasGroup", "fields": { "_alpha": 0.5, "_blocksRaycasts": false,
                "_interactable": false, "_ignoreParentGroups": true } } ] },
        { "name": "Gauge", "components": [
            { "type": "RectTransform", "fields": { "_anchorMin": [0, 1], "_anchorMax": [1, 1],
                "_pivot": [0, 1], "_sizeDelta": [10, 20], "_anchoredPosition": [5, -5] } },
            { "type": "Image", "fields": { "_sprite": "sprites/gauge", "_type": "Filled",
                "_fillMethod": "Radial360", "_fillAmount": 3, "_fillOrigin": 2,
                "_fillClockwise": false, "_color": [0, 1, 0], "_raycastTarget": false } } ] },
        { "name": "Label", "components": [ { "type": "RectTransform" },
            { "type": "Text", "fields": { "_text": "MAX 25", "_font": "fonts/Other",
                "_fontSize": 48, "_alignment": "MiddleCenter", "_wrap": false, "_lineSpacing": 1.5 } } ] },
        { "name": "Check", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] },
        { "name": "Switch", "components": [ { "type": "RectTransform" },
            { "type": "Toggle", "fields": { "_isOn": true, "_interactable": false,
                "_graphic": { "ref": "UI/Check" }, "_group": { "ref": "UI" } } } ] },
        { "name": "View", "components": [ { "type": "RectTransform" }, { "type": "RectMask2D" },
            { "type": "ScrollRect", "fields": { "_content": { "ref": "UI/View/Row" },
                "_horizontal": true, "_vertical": true, "_movementType": "Clamped",
                "_elasticity": 0.2, "_inertia": false, "_decelerationRate": 0.5 } } ],
          "children": [ { "name": "Row", "components": [ { "type": "RectTransform" },
              { "type": "HorizontalLayoutGroup", "fields": { "_spacing": 8,
                  "_padding": { "left": 1, "right": 2, "top": 3, "bottom": 4 },
                  "_childAlignment": "LowerRight", "_childControlWidth": true,
                  "_childControlHeight": true } },
              { "type": "ContentSizeFitter", "fields": { "_horizontalFit": "PreferredSize" } } ] } ] }
      ] } ]
  })");
  // Both steps are asserted, not expected, because everything below dereferences the result.
  ASSERT_TRUE(doc);
  Engine::GameObject* ui = doc->Instantiate();
  ASSERT_TRUE(ui);
  auto* t = ui->GetTransform();
  auto* canvas = ui->GetComponent<Engine::Canvas>();
  EXPECT_EQ(canvas->SortingOrder(), 3);
  EXPECT_EQ(canvas->MatchMode(), Engine::ScreenMatchMode::MatchWidthOrHeight);
  // On the 1080 x 1920 screen both ratios are the same, 1080 / 720 = 1920 / 1280 = 1.5, so the
  // scale is 1.5 whatever the match weight.
  EXPECT_NEAR(canvas->ScaleFactor(), 1.5f, 1e-5f);
  // The edges are a number combining flags, unlike the enumerations here, which are given by name.
  EXPECT_EQ(t->Find("Safe")->GetComponent<Engine::SafeArea>()->Edges(), 3);
  auto* group = t->Find("Safe")->GetComponent<Engine::CanvasGroup>();
  EXPECT_EQ(group->Alpha(), 0.5f);
  EXPECT_FALSE(group->BlocksRaycasts());
  EXPECT_FALSE(group->Interactable());
  EXPECT_TRUE(group->IgnoreParentGroups());
  auto* gaugeRect = t->Find("Gauge")->GetComponent<Engine::RectTransform>();
  EXPECT_EQ(gaugeRect->AnchorMin(), Engine::Vector2(0, 1));
  EXPECT_EQ(gaugeRect->Pivot(), Engine::Vector2(0, 1));
  EXPECT_EQ(gaugeRect->AnchoredPosition(), Engine::Vector2(5, -5));
  // In canvas units, not pixels: the canvas is 1080 / 1.5 = 720 wide, the anchors span its full
  // width, and _sizeDelta adds 10.
  EXPECT_EQ(gaugeRect->Rect().width, 730);
  auto* image = t->Find("Gauge")->GetComponent<Engine::Image>();
  EXPECT_EQ(image->Sprite(), "sprites/gauge");
  EXPECT_EQ(image->GetImageType(), Engine::ImageType::Filled);
  EXPECT_EQ(image->FillAmount(), 1) << "held to 0 … 1 from documents too";
  EXPECT_EQ(image->FillOrigin(), 2);
  EXPECT_FALSE(image->FillClockwise());
  EXPECT_FALSE(image->RaycastTarget());
  // The document gives three components; the alpha left out becomes 1.
  EXPECT_EQ(image->GetColor(), (Engine::Color{0, 1, 0, 1}));
  auto* label = t->Find("Label")->GetComponent<Engine::Text>();
  EXPECT_EQ(label->GetText(), "MAX 25");
  EXPECT_EQ(label->Font(), "fonts/Other");
  EXPECT_EQ(label->FontSize(), 48);
  EXPECT_EQ(label->Alignment(), Engine::TextAnchor::MiddleCenter);
  EXPECT_FALSE(label->Wrap());
  EXPECT_EQ(label->LineSpacing(), 1.5f);
  auto* toggle = t->Find("Switch")->GetComponent<Engine::Toggle>();
  // Not being interactable doesn't affect the state read from the document.
  EXPECT_TRUE(toggle->IsOn());
  EXPECT_FALSE(toggle->Interactable());
  // The reference names only the object, "UI"; the field gets the ToggleGroup on it.
  EXPECT_EQ(toggle->Group(), ui->GetComponent<Engine::ToggleGroup>());
  EXPECT_TRUE(ui->GetComponent<Engine::ToggleGroup>()->AllowSwitchOff());
  auto* scroll = t->Find("View")->GetComponent<Engine::ScrollRect>();
  // The document's path starts at the root's name, "UI/View/Row", while Find starts below the
  // root.
  EXPECT_EQ(scroll->Content(), t->Find("View/Row")->GetComponent<Engine::RectTransform>());
  EXPECT_TRUE(scroll->Vertical());
  EXPECT_EQ(scroll->GetMovementType(), Engine::MovementType::Clamped);
  EXPECT_FALSE(scroll->Inertia());
  EXPECT_EQ(scroll->DecelerationRate(), 0.5f);
  auto* row = t->Find("View/Row")->GetComponent<Engine::HorizontalLayoutGroup>();
  EXPECT_EQ(row->Spacing(), 8);
  EXPECT_EQ(row->Padding().bottom, 4);
  EXPECT_EQ(row->ChildAlignment(), Engine::TextAnchor::LowerRight);
  EXPECT_TRUE(row->ChildControlHeight());
  EXPECT_EQ(t->Find("View/Row")->GetComponent<Engine::ContentSizeFitter>()->HorizontalFit(),
            Engine::FitMode::PreferredSize);
}

}  // namespace

namespace {

TEST_F(ControlsTest, AButtonIsShadedWhilePressedAndWhenDisabled) {
  Engine::Canvas* canvas = MakeCanvas();
  auto* image = MakeImage("Button", canvas, {500, 500}, {200, 100});
  // A green of 0.5 tells multiplying by a shade from replacing the colour: a replaced green would
  // come out as 0.784, a multiplied one as 0.392.
  image->SetColor({1, 0.5f, 1, 1});
  auto* button = image->GetGameObject()->AddComponent<Engine::Button>();
  // Collects the list anew at each call and takes its first entry, which is the button's image
  // because nothing else is on the canvas. The list must not be empty. The colour is returned as a
  // copy, so it doesn't depend on the list living on.
  auto drawn = [] { return Engine::UI::CollectDrawList().begin()->color; };
  Frames(1);
  EXPECT_EQ(drawn(), (Engine::Color{1, 0.5f, 1, 1}));
  // Pressed and held: the frame that follows handles the press, and the shade is read before the
  // release.
  Down({500, 500});
  Frames(1);
  EXPECT_NEAR(drawn().g, 0.5f * 0.784f, 1e-5f);
  Up({500, 500});
  Frames(1);
  EXPECT_EQ(drawn(), (Engine::Color{1, 0.5f, 1, 1}));
  button->SetInteractable(false);
  Frames(1);
  // Disabled shows in the alpha, 1 drawn as 0.5, and without any pointer event.
  EXPECT_NEAR(drawn().a, 0.5f, 1e-5f);
  // The image's own colour is the game's: shading never changes it.
  EXPECT_EQ(image->GetColor(), (Engine::Color{1, 0.5f, 1, 1}));
}

}  // namespace
