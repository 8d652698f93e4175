// The layout pass lays out only what changed, with the results of laying out everything.

#include "engine/ui/canvas_layout.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/ui/content_size_fitter.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/safe_area.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using Engine::GameObject;
using Engine::RectTransform;
using Engine::Transform;
using Engine::Vector2;

class CanvasLayoutTest : public Testing::UITest {
 protected:
  // One interface: a safe area, a panel anchored to part of it, a label in the panel with
  // a stretched frame inside it, a row that sizes itself to its children (one hidden),
  // and a marker moved by its transform, as labels over world objects are.
  struct Ui {
    Engine::Canvas* canvas;
    RectTransform *safe, *panel, *label, *frame, *row, *a, *b, *c, *marker;
    Engine::HorizontalLayoutGroup* group;
  };
  static Ui Build(const std::string& name) {
    Ui ui{};
    ui.canvas = MakeCanvas(name);
    ui.canvas->SetScaleMode(Engine::CanvasScaleMode::ScaleWithScreenSize);
    ui.canvas->SetReferenceResolution({1080, 1920});
    ui.safe = MakeRect("Safe", ui.canvas, {0, 0}, {0, 0});
    ui.safe->GetGameObject()->AddComponent<Engine::SafeArea>()->SetEdges(Engine::kSafeAreaAll);
    ui.panel = MakeRect("Panel", ui.safe, {0, 40}, {-20, 0});
    ui.panel->SetAnchorMin({0.1f, 0.1f});
    ui.panel->SetAnchorMax({0.9f, 0.5f});
    ui.label = MakeRect("Label", ui.panel, {120, 80}, {300, 90});
    ui.frame = MakeRect("Frame", ui.label, {0, 0}, {-10, -10});
    ui.frame->SetAnchorMin({0, 0});
    ui.frame->SetAnchorMax({1, 1});
    ui.row = MakeRect("Row", ui.panel, {400, 300}, {10, 60});
    ui.group = ui.row->GetGameObject()->AddComponent<Engine::HorizontalLayoutGroup>();
    ui.group->SetSpacing(12);
    ui.row->GetGameObject()->AddComponent<Engine::ContentSizeFitter>()->SetHorizontalFit(
        Engine::FitMode::PreferredSize);
    ui.a = MakeRect("A", ui.row, {0, 0}, {80, 40});
    ui.b = MakeRect("B", ui.row, {0, 0}, {120, 50});
    ui.c = MakeRect("C", ui.row, {0, 0}, {60, 30});
    ui.c->GetGameObject()->SetActive(false);
    ui.marker = MakeRect("Marker", ui.canvas, {500, 900}, {40, 40});
    return ui;
  }

  // Every object below `a` against the same one below `b`.
  static void ExpectSame(const Transform& a, const Transform& b, const std::string& path) {
    SCOPED_TRACE(path);
    ASSERT_EQ(a.ChildCount(), b.ChildCount());
    EXPECT_EQ(a.GetGameObject()->ActiveSelf(), b.GetGameObject()->ActiveSelf());
    EXPECT_EQ(a.LocalPosition(), b.LocalPosition());
    EXPECT_EQ(a.LocalScale(), b.LocalScale());
    const auto* ra = Engine::CanvasLayout::Find<RectTransform>(*a.GetGameObject());
    const auto* rb = Engine::CanvasLayout::Find<RectTransform>(*b.GetGameObject());
    ASSERT_EQ(ra == nullptr, rb == nullptr);
    if (ra) {
      EXPECT_EQ(ra->AnchorMin(), rb->AnchorMin());
      EXPECT_EQ(ra->AnchorMax(), rb->AnchorMax());
      EXPECT_EQ(ra->SizeDelta(), rb->SizeDelta());
      EXPECT_EQ(ra->AnchoredPosition(), rb->AnchoredPosition());
      EXPECT_EQ(ra->Rect(), rb->Rect());
    }
    for (int i = 0; i < a.ChildCount(); ++i)
      ExpectSame(*a.GetChild(i), *b.GetChild(i), path + "/" + a.GetChild(i)->Name());
  }
};

TEST_F(CanvasLayoutTest, WhatChangedIsLaidOutAsAWholeLayoutWouldLayItOut) {
  Engine::Screen::SetSize(1080, 2340);
  Engine::Screen::SetSafeArea({0, 80, 1080, 2200});
  // The same interface twice, changed alike: the first is laid out as the pass sees fit,
  // the second wholly at every pass.
  Ui ui[2] = {Build("Marked"), Build("Whole")};
  struct Step {
    const char* what;
    std::function<void(Ui&)> change;
  } steps[] = {
      {"as built", [](Ui&) {}},
      {"nothing changed", [](Ui&) {}},
      {"a label placed anew", [](Ui& u) { u.label->SetAnchoredPosition({150, 95}); }},
      {"a marker moved by its transform",
       [](Ui& u) { u.marker->GetTransform()->SetPosition({300, 700, 0}); }},
      {"a label resized, its frame follows", [](Ui& u) { u.label->SetSizeDelta({360, 70}); }},
      {"a row child grows", [](Ui& u) { u.a->SetSizeDelta({140, 44}); }},
      {"a hidden row child shown", [](Ui& u) { u.c->GetGameObject()->SetActive(true); }},
      {"a row child hidden", [](Ui& u) { u.b->GetGameObject()->SetActive(false); }},
      {"row children reordered", [](Ui& u) { u.c->GetTransform()->SetSiblingIndex(0); }},
      {"the row's spacing", [](Ui& u) { u.group->SetSpacing(30); }},
      {"a parent re-anchored", [](Ui& u) { u.panel->SetAnchorMax({0.8f, 0.6f}); }},
      {"the screen resized", [](Ui&) { Engine::Screen::SetSize(1440, 2560); }},
      {"the safe area changes", [](Ui&) { Engine::Screen::SetSafeArea({40, 0, 1360, 2500}); }},
      {"the canvas's scaling", [](Ui& u) { u.canvas->SetReferenceResolution({720, 1280}); }},
      {"a label moved to another parent",
       [](Ui& u) { u.label->GetTransform()->SetParent(u.marker->GetTransform(), false); }},
      {"a shown row child destroyed", [](Ui& u) { Engine::DestroyImmediate(u.a->GetGameObject()); }},
      {"a row child made",
       [](Ui& u) {
         GameObject* go = GameObject::Create("D", u.row->GetTransform());
         go->AddComponent<RectTransform>()->SetSizeDelta({90, 20});
       }},
      {"a layout group added to the label",
       [](Ui& u) { u.label->GetGameObject()->AddComponent<Engine::HorizontalLayoutGroup>(); }},
      {"a row child moved out of the row",
       [](Ui& u) { u.c->GetTransform()->SetParent(u.panel->GetTransform(), false); }},
      {"the row's group disabled, a child placed anew",
       [](Ui& u) {
         u.group->SetEnabled(false);
         GameObject& d = *u.row->GetTransform()->Find("D")->GetGameObject();
         Engine::CanvasLayout::Find<RectTransform>(d)->SetAnchoredPosition({7, -3});
       }},
      {"the row's group enabled again", [](Ui& u) { u.group->SetEnabled(true); }},
      {"a panel hidden and moved", [](Ui& u) {
         u.panel->GetGameObject()->SetActive(false);
         u.panel->SetAnchoredPosition({5, 5});
       }},
      {"and shown again", [](Ui& u) { u.panel->GetGameObject()->SetActive(true); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change(ui[0]);
    step.change(ui[1]);
    // A change can take more than one pass to settle (a fitter resizes its element, and
    // the elements above see it at the next pass); each is compared, and the next change
    // comes to a settled layout.
    for (int pass = 0; pass < 3; ++pass) {
      SCOPED_TRACE(pass);
      ui[1].canvas->GetTransform()->MarkLayoutChanged(true);
      Engine::CanvasLayout::Run();
      ExpectSame(*ui[0].canvas->GetTransform(), *ui[1].canvas->GetTransform(), "Canvas");
    }
  }
}

TEST_F(CanvasLayoutTest, APassAfterNothingChangedLaysOutNothing) {
  Ui ui = Build("Canvas");
  // Everything new, the hidden row child aside.
  Engine::CanvasLayout::Run();
  EXPECT_EQ(Engine::CanvasLayout::ElementsLaidOut(), 9);
  // The row's fitter resized the row, which the objects above it see at the next pass
  // (as they would laying out everything); then the layout is settled.
  Engine::CanvasLayout::Run();
  Engine::CanvasLayout::Run();
  EXPECT_EQ(Engine::CanvasLayout::ElementsLaidOut(), 0);
  // A marker moved: it and the canvas above it, not the canvas's other branches.
  ui.marker->GetTransform()->SetPosition({300, 700, 0});
  Engine::CanvasLayout::Run();
  EXPECT_EQ(Engine::CanvasLayout::ElementsLaidOut(), 2);
  Engine::CanvasLayout::Run();
  EXPECT_EQ(Engine::CanvasLayout::ElementsLaidOut(), 0);
}

}  // namespace
