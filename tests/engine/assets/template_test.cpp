// Building live copies from documents, and refusing bad documents.

#include "engine/assets/template.h"

#include <gmock/gmock.h>

#include "engine/assets/resources.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/paths.h"
#include "engine/core/scene_manager.h"
#include "engine/core/type_registry.h"
#include "tests/support/engine_fixture.h"

namespace {

using Engine::GameObject;
using Engine::Ref;
using Engine::Template;
using Engine::Transform;

// Tests how JSON templates become live object trees and how faulty ones are turned away. Probe
// components declare their fields through Reflect and are registered by type name, which lets a
// document name them and fill them in. Template::FromText or Load first parses the text;
// Instantiate then builds the objects, resolves references by object path and wakes the active
// components. Syntax errors therefore show up as a failed parse, while unknown types, bad values
// and excessive nesting show up when instantiating. A static counter of Awake calls reveals
// whether anything came alive.
enum class Mood { Calm, Angry };

}  // namespace

// The strings follow the enumerators' order and are what documents write: "Angry" becomes
// Mood::Angry, while "Sad" is refused as an unknown value.
ENGINE_ENUM_NAMES(Mood, "Calm", "Angry");

namespace {

// A plain struct with its own Reflect, so that a probe field can be written as a nested JSON
// object.
struct Tint {
  Engine::Color color;
  float weight = 0;
  static void Reflect(Engine::StructBuilder<Tint>& t) {
    t.Field("color", &Tint::color);
    t.Field("weight", &Tint::weight);
  }
};

// Holds one field for each kind of value the tests put in a document: numbers, text, an enum, a
// vector, a nested struct, references to an object, a transform and a component, a list of
// references, and another template.
struct TestProbe : Engine::Component {
  int count = 0;
  float speed = 0;
  bool flag = false;
  std::string label;
  Mood mood = Mood::Calm;
  Engine::Vector3 offset{0, 0, 0};
  Tint tint;
  Ref<Transform> target;
  Ref<GameObject> other;
  Ref<TestProbe> peer;
  std::vector<Ref<Transform>> points;
  std::shared_ptr<const Template> prefab;
  // What Awake saw: every reference is in place before any component wakes.
  bool awakeSawTarget = false;
  // Shared by all probes, derived ones included, so it has to be reset before a test or case
  // relies on it.
  static inline int awakeCount = 0;

  void Awake() override {
    // Recorded during Awake itself; looking at the target after Instantiate could not show whether
    // it was set in time.
    awakeSawTarget = target.IsAlive();
    ++awakeCount;
  }
  static void Reflect(Engine::TypeBuilder<TestProbe>& t) {
    // The string is the key used in a document's "fields"; a key with no matching entry is refused
    // as an unknown field.
    t.Field("count", &TestProbe::count);
    t.Field("speed", &TestProbe::speed);
    t.Field("flag", &TestProbe::flag);
    t.Field("label", &TestProbe::label);
    t.Field("mood", &TestProbe::mood);
    t.Field("offset", &TestProbe::offset);
    t.Field("tint", &TestProbe::tint);
    t.Field("target", &TestProbe::target);
    t.Field("other", &TestProbe::other);
    t.Field("peer", &TestProbe::peer);
    t.Field("points", &TestProbe::points);
    t.Field("prefab", &TestProbe::prefab);
  }
};
ENGINE_REGISTER_COMPONENT(TestProbe);

struct TestProbeChild : TestProbe {
  int extra = 0;
  static void Reflect(Engine::TypeBuilder<TestProbeChild>& t) {
    // Brings in the base type's fields, so a document can set "count" on a TestProbeChild
    // alongside its own "extra".
    t.Base<TestProbe>();
    t.Field("extra", &TestProbeChild::extra);
  }
};
ENGINE_REGISTER_COMPONENT(TestProbeChild);

class TemplateTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Two string literals joined by the compiler, so RUNNER_ASSET_DIR must itself expand to a
    // literal. The test data holds prefabs/test_gate.
    Engine::Paths::SetAssetRoot(RUNNER_ASSET_DIR "/../tests/data/assets");
    Engine::Resources::Clear();
    // The counter is static and keeps its value from one test to the next.
    TestProbe::awakeCount = 0;
  }
  void TearDown() override {
    Engine::Paths::SetAssetRoot({});
    Engine::Resources::Clear();
    EngineTest::TearDown();
  }
  // Counts top-level objects in the active scene, which shows whether a failed build left anything
  // behind.
  static int RootCount() { return Engine::SceneManager::ActiveScene()->RootCount(); }
};

TEST_F(TemplateTest, BuildsObjectsComponentsAndFields) {
  // The first argument is no file here; it is the name that error messages start with. References
  // are written as paths from the root object, and "Runner/Head/Label" names an object that
  // appears later in the document, so they can't be resolved while fields are first read.
  auto t = Template::FromText("inline", R"({
    "objects": [ {
      "name": "Runner", "layer": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0],
      "components": [ { "type": "TestProbe", "fields": {
        "count": 7, "speed": 2.5, "flag": true, "label": "hi", "mood": "Angry",
        "offset": [0, 1, 0], "tint": { "color": "#FF000080", "weight": 0.5 },
        "target": { "ref": "Runner/Head/Label" }, "other": { "ref": "Runner" },
        "peer": { "ref": "Runner/Head" },
        "points": [ { "ref": "Runner/Head" }, null, { "ref": "Runner/Head/Label" } ],
        "prefab": "prefabs/test_gate" } } ],
      "children": [ { "name": "Head", "active": false,
                      "components": [ { "type": "TestProbeChild", "enabled": false,
                                        "fields": { "extra": 3, "count": 4 } } ],
                      "children": [ { "name": "Label", "scale": [2, 2, 2] } ] } ]
    } ] })");
  ASSERT_TRUE(t);
  GameObject* go = t->Instantiate();
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->Name(), "Runner");
  EXPECT_EQ(go->Layer(), Engine::LayerMask::NameToLayer("Player"));
  EXPECT_NEAR(go->GetTransform()->Position().y, 2, 1e-6);
  // The rotation is in degrees: 90 about y turns the forward direction onto +x.
  EXPECT_NEAR(go->GetTransform()->Forward().x, 1, 1e-5);

  auto* p = go->GetComponent<TestProbe>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->count, 7);
  EXPECT_FLOAT_EQ(p->speed, 2.5f);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->label, "hi");
  EXPECT_EQ(p->mood, Mood::Angry);
  EXPECT_FLOAT_EQ(p->tint.color.r, 1.0f);
  // The last hex pair is alpha: 0x80 = 128, giving 128 / 255, about 0.502.
  EXPECT_NEAR(p->tint.color.a, 128 / 255.0, 1e-6);
  Transform* head = go->GetTransform()->Find("Head");
  Transform* label = go->GetTransform()->Find("Head/Label");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(p->target.Get(), label);
  EXPECT_EQ(p->other.Get(), go);
  // The document names the object "Runner/Head", and the field's type picks the component on it. A
  // TestProbeChild qualifies because it derives from TestProbe.
  EXPECT_EQ(p->peer.Get(), head->GetGameObject()->GetComponent<TestProbeChild>());
  ASSERT_EQ(p->points.size(), 3u);
  EXPECT_EQ(p->points[0].Get(), head);
  // A null entry keeps its place in the list as an empty reference, so the third entry stays at
  // index 2.
  EXPECT_FALSE(p->points[1]);
  EXPECT_EQ(p->points[2].Get(), label);
  ASSERT_TRUE(p->prefab);
  // A template field holds the loaded template itself; no gate is built in the scene for it.
  EXPECT_EQ(p->prefab->Path(), "prefabs/test_gate");
  EXPECT_TRUE(p->awakeSawTarget);

  // The inactive child: built, but not awake; its disabled component keeps its fields.
  auto* child = head->GetGameObject()->GetComponent<TestProbeChild>();
  EXPECT_FALSE(head->GetGameObject()->ActiveInHierarchy());
  EXPECT_FALSE(child->Enabled());
  EXPECT_EQ(child->extra, 3);
  EXPECT_EQ(child->count, 4);  // a field of the base type
  // Just the Runner's probe woke. The one on Head sits on an inactive object, and the referenced
  // prefab was not instantiated.
  EXPECT_EQ(TestProbe::awakeCount, 1);
}

TEST_F(TemplateTest, NestedTemplatesKeepTheirOwnReferencesAndTakeOverrides) {
  // The empty override path addresses the gate's own root object. The override's reference is
  // looked up in the outer document, so Gate A can point at Gate B even though B is listed after
  // it.
  auto t = Template::FromText("inline", R"({
    "objects": [ { "name": "Stage", "children": [
      { "template": "prefabs/test_gate", "name": "Gate A", "position": [0, 0, 10],
        "overrides": [ { "path": "", "type": "TestProbe",
                         "fields": { "count": 5, "other": { "ref": "Stage/Gate B" } } } ] },
      { "template": "prefabs/test_gate", "name": "Gate B" } ] } ] })");
  GameObject* stage = t->Instantiate();
  ASSERT_NE(stage, nullptr);
  Transform* a = stage->GetTransform()->Find("Gate A");
  Transform* b = stage->GetTransform()->Find("Gate B");
  ASSERT_TRUE(a && b);
  auto* pa = a->GetGameObject()->GetComponent<TestProbe>();
  auto* pb = b->GetGameObject()->GetComponent<TestProbe>();
  EXPECT_EQ(pa->count, 5);
  // Gate B keeps the count from the template file: the override changed one copy, not the template
  // both are built from.
  EXPECT_EQ(pb->count, 1);
  EXPECT_EQ(pa->label, "gate");
  // Each copy's own reference points into that copy.
  EXPECT_EQ(pa->target.Get(), a->Find("Panel"));
  EXPECT_EQ(pb->target.Get(), b->Find("Panel"));
  EXPECT_EQ(pa->other.Get(), b->GetGameObject());
  // The panel takes its z of 10 from Gate A, so the position given in the outer document moves the
  // whole nested copy.
  EXPECT_NEAR(a->Find("Panel")->Position().z, 10, 1e-6);
}

TEST_F(TemplateTest, BadDocumentsAreRefusedWithFileAndPath) {
  // Each fault starts with the path to the offending value, counting array entries from 0. In the
  // range cases 18446744073709551615 is 2^64 - 1, too large for an int, and 1e39 exceeds the
  // largest float, about 3.4e38, yet still fits a double, so the text parses and the field refuses
  // it.
  struct Case {
    const char* text;
    const char* fault;  // a part of the message after "inline: "
  } cases[] = {
      {R"({"objects": [ {"name": "A", "components": [ {"type": "NoSuchType"} ] } ]})",
       "/objects/0/components/0/type: unknown component type \"NoSuchType\""},
      {R"({"objects": [ {"name": "A", "components": [ {"type": "TestProbe", "fields": {"nope": 1}} ] } ]})",
       "/objects/0/components/0/fields/nope: unknown field of TestProbe"},
      {R"({"objects": [ {"name": "A", "components": [ {"type": "TestProbe", "fields": {"count": "7"}} ] } ]})",
       "/objects/0/components/0/fields/count: expected an integer"},
      {R"({"objects": [ {"name": "A", "components": [ {"type": "TestProbe", "fields": {"mood": "Sad"}} ] } ]})",
       "/objects/0/components/0/fields/mood: unknown value \"Sad\""},
      {R"({"objects": [ {"name": "A", "components": [ {"type": "TestProbe", "fields": {"target": {"ref": "A/Gone"}}} ] } ]})",
       "/objects/0/components/0/fields/target: no object at \"A/Gone\""},
      {R"({"objects": [ {"name": "A", "components": [ {"type": "TestProbe", "fields": {"peer": {"ref": "A/B"}}} ], "children": [ {"name": "B"} ] } ]})",
       "/objects/0/components/0/fields/peer: the object \"B\" has no component"},
      {R"({"objects": [ {"name": "A", "colour": 1 } ]})", "/objects/0/colour: unknown key"},
      {R"({"objects": [ {"name": "A", "layer": "Nowhere" } ]})", "/objects/0/layer: unknown layer"},
      {R"({"objects": [ {"name": "A", "children": [ {"template": "prefabs/missing"} ] } ]})",
       "/objects/0/children/0/template: cannot load the template"},
      {R"({"objects": [ {"position": [1, 2, 3] } ]})",
       "/objects/0/name: expected the object's name"},
      // Numbers that do not fit their field are refused, not wrapped or made infinite.
      {R"({"objects": [ {"name": "A", "components": [ {"type": "TestProbe", "fields": {"count": 18446744073709551615}} ] } ]})",
       "/objects/0/components/0/fields/count: integer out of range"},
      {R"({"objects": [ {"name": "A", "components": [ {"type": "TestProbe", "fields": {"speed": 1e39}} ] } ]})",
       "/objects/0/components/0/fields/speed: number out of range"},
      {R"({"objects": [ {"name": "A", "position": [0, -1e39, 0] } ]})",
       "/objects/0/position/1: number out of range"},
      {R"({"objects": [ {"name": "A", "rotation": [0, 0, 0, 0] } ]})",
       "/objects/0/rotation: expected a rotation"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    logs.clear();
    TestProbe::awakeCount = 0;
    // Taken anew for each case, so the later check compares with the scene as it stood just before
    // this build.
    const int before = RootCount();
    auto t = Template::FromText("inline", c.text);
    // These documents are valid JSON, so parsing succeeds and the fault must come from
    // Instantiate.
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Instantiate(), nullptr);
    EXPECT_TRUE(Logged(Engine::LogType::Error, std::string("inline: ") + c.fault));
    // A refused document leaves no half-built tree and wakes nothing, even when the fault lies in
    // a child or in the last field read.
    EXPECT_EQ(RootCount(), before);
    EXPECT_EQ(TestProbe::awakeCount, 0);
  }
}

TEST_F(TemplateTest, SyntaxErrorsNameTheFileAndByte) {
  EXPECT_FALSE(Template::FromText("broken.json", "{\"objects\": [ }"));
  // Bytes are counted from 1: the closing brace that cannot follow the open bracket is the 15th
  // character.
  EXPECT_TRUE(Logged(Engine::LogType::Error, "broken.json: not valid JSON at byte 15"));
  EXPECT_FALSE(Template::Load("no/such/file"));
  EXPECT_TRUE(Logged(Engine::LogType::Error, "no/such/file.json: cannot open the file"));
}

TEST_F(TemplateTest, NumbersPastAnyTypeAreRefusedAsBadJson) {
  // 1e400 is beyond even a double, whose limit is about 1.8e308, so these fail in the parser,
  // unlike 1e39 above. The second text is a bare number with no object around it.
  for (const char* text : {R"({"objects":[{"name":"a","position":[1e400,0,0]}]})", "741E902"}) {
    SCOPED_TRACE(text);
    logs.clear();
    EXPECT_FALSE(Template::FromText("huge.json", text));
    EXPECT_TRUE(Logged(Engine::LogType::Error, "huge.json: not valid JSON"));
  }
}

// Objects nested as children to any depth would run the builder out of stack.
TEST_F(TemplateTest, ChildrenNestOnlySoDeep) {
  // Builds a chain of single children with a leaf at the end: nested(1) is a root "n" holding
  // "leaf", so the leaf lies as many levels below the root as the argument says.
  const auto nested = [](int levels) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < levels; ++i)
      text += R"({"name": "n", "children": [)";
    text += R"({"name": "leaf"})";
    for (int i = 0; i < levels; ++i)
      text += "]}";
    return text + "]}";
  };
  // The limit is inclusive: a leaf exactly 64 levels below the root is still built.
  auto fits = Template::FromText("deep.json", nested(64));
  ASSERT_TRUE(fits);
  EXPECT_NE(fits->Instantiate(), nullptr);

  // 65 is the first depth refused. 200000 shows that parsing copes with extreme nesting and that
  // the build stops at the limit instead of following the chain down.
  for (int levels : {65, 200000}) {
    SCOPED_TRACE(levels);
    logs.clear();
    auto deep = Template::FromText("deep.json", nested(levels));
    ASSERT_TRUE(deep);
    EXPECT_EQ(deep->Instantiate(), nullptr);
    std::string path = "deep.json: /objects/0";
    // Spells the path down to the deepest level allowed; the check adds one more child, the first
    // object over the limit. Both depths must report that same place.
    for (int i = 0; i < 64; ++i)
      path += "/children/0";
    EXPECT_TRUE(Logged(Engine::LogType::Error,
                       path + "/children/0: children nest more than 64 levels deep"));
  }
}

TEST_F(TemplateTest, TemplatesAreCachedByPath) {
  auto a = Template::Load("prefabs/test_gate");
  auto b = Template::Load("prefabs/test_gate");
  ASSERT_TRUE(a);
  // Both loads give the same template object, not two equal ones.
  EXPECT_EQ(a.get(), b.get());
  GameObject* one = a->Instantiate();
  GameObject* two = a->Instantiate();
  ASSERT_TRUE(one && two);
  EXPECT_NE(one, two);
  // Each Instantiate adds its own root object, and loading a template adds none.
  EXPECT_EQ(RootCount(), 2);
}

}  // namespace
