// Lighting sets: the assets, their application at stage set-up (sky colours onto the
// scene's sky material, fog colour into the render settings, the buildings' material,
// the road's colour and the set's own props),
// the draw for a new stage and the kept set of a retry.

#include "game/common/bg_set_helper.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/paths.h"
#include "engine/core/random.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/process.h"

namespace Zephlor::Common {
namespace {

using Engine::Color;
using Engine::Material;
using Engine::RenderSettings;

// Applies lighting sets through BGSetHelper::Init, first with the four real sets on the real
// scenery and then with small assets the test writes itself. MakeScenery puts the sky material
// into the render settings and instantiates the scenery; after an Init, AppliedSet reads back
// which set reached the scene. Init(true) draws a set and Init(false) keeps the last index, which
// is static and so outlives the scenery objects. The sky and road materials are shared by path and
// receive the set's colours, so the fixture clears the resource cache around each test.
const char* const kSets[] = {"lightsettings/day", "lightsettings/dusk", "lightsettings/night",
                             "lightsettings/mint"};

class BGSetHelperTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Init writes colours into the sky and road materials that every load of the same path shares,
    // so a cached one would carry the previous test's set into this test.
    Engine::Resources::Clear();
    RenderSettings::Reset();
  }
  void TearDown() override {
    RenderSettings::Reset();
    EngineTest::TearDown();
    // The root goes back before the cache is cleared, so a later test that asks for
    // "materials/sky" gets the real asset and not the one from a test's own folder.
    Engine::Paths::SetAssetRoot({});
    Engine::Resources::Clear();
  }

  // The scenery of the stages, with the scene's render settings drawing materials/sky.
  BGSetHelper* MakeScenery() {
    // AppliedSet expects RenderSettings::Skybox() to be materials/sky. SetUp has reset the
    // settings, so this object has to put the material there before a set is applied.
    const auto scene = Engine::Template::FromText(
        "scene", R"({"objects": [{"name": "RS", "components": [{"type": "SceneRenderSettings",
                      "fields": {"_fog": true, "_skybox": "materials/sky"}}]}]})");
    if (!scene || !scene->Instantiate()) return nullptr;
    const auto origin = Engine::Template::Load("prefabs/scenery");
    Engine::GameObject* go = origin ? origin->Instantiate() : nullptr;
    // Stored even when null, and replaced by each call, so AppliedSet looks at the newest copy.
    // Callers check the returned helper before they go on to AppliedSet.
    scenery = go;
    return go ? go->GetComponent<BGSetHelper>() : nullptr;
  }
  // Which of the four sets the scene now shows, checked through every place it reaches.
  int AppliedSet() {
    const auto& sky = RenderSettings::Skybox();
    EXPECT_EQ(sky, Material::Load("materials/sky"));
    int found = -1;
    // The fog colour identifies the set: a set with another fog colour is skipped, and the one
    // that matches has its sky, buildings, road and props compared. This needs four different fog
    // colours; a second match fails on the check of found.
    for (int i = 0; i < 4; ++i) {
      const auto set = StageLightSetting::Load(kSets[i]);
      if (!(RenderSettings::FogColor() == set->FogColor())) continue;
      EXPECT_EQ(found, -1) << "two sets share a fog colour";
      found = i;
      for (const char* name : {"_SkyColor", "_HorizonColor", "_GroundColor"})
        EXPECT_EQ(sky->GetColor(name), set->SkyboxMaterial()->GetColor(name)) << name;
      std::vector<Engine::MeshRenderer*> renderers;
      scenery->GetTransform()
          ->Find("Buildings")
          ->GetGameObject()
          ->GetComponentsInChildren(renderers, true);
      // The lower bound keeps the loop below from passing on an empty list, which would say
      // nothing about the building material.
      EXPECT_GE(renderers.size(), 10u);
      for (auto* r : renderers)
        EXPECT_EQ(r->SharedMaterial(), set->BuildingMaterial());
      // The set's own road colour and its own group of props, the others hidden.
      EXPECT_EQ(Material::Load("materials/road")->GetColor(), set->RoadColor());
      const Engine::Transform* props = scenery->GetTransform()->Find("Props");
      // An active group must bear the set's name, but with no active group the name check would
      // not run at all. The count of exactly one closes that gap and also rules out a group left
      // over from the previous set.
      int shown = 0;
      for (int g = 0; g < props->ChildCount(); ++g) {
        const Engine::GameObject* group = props->GetChild(g)->GetGameObject();
        if (!group->ActiveSelf()) continue;
        ++shown;
        EXPECT_EQ(group->Name(), set->Props());
        std::vector<Engine::MeshRenderer*> parts;
        group->GetComponentsInChildren(parts);
        EXPECT_GE(parts.size(), 20u);
      }
      EXPECT_EQ(shown, 1);
    }
    // Ties what the scene shows to the kept index. If no fog colour matched, found is still -1 and
    // differs from any valid index.
    EXPECT_EQ(found, BGSetHelper::LightSettingIndex());
    return found;
  }

  Engine::GameObject* scenery = nullptr;
};

TEST_F(BGSetHelperTest, TheLightingSetsAreDistinctAndComplete) {
  // Colours are stored as tuples in a std::set, where equal ones collapse: if two of the four sets
  // shared a fog colour, the size would be 3.
  std::set<std::tuple<float, float, float>> fogs, skies;
  for (const char* path : kSets) {
    SCOPED_TRACE(path);
    const auto set = StageLightSetting::Load(path);
    ASSERT_NE(set, nullptr);
    ASSERT_NE(set->BuildingMaterial(), nullptr);
    ASSERT_NE(set->SkyboxMaterial(), nullptr);
    // AppliedSet compares these same three colours, so each set's own sky material must carry them
    // as properties.
    for (const char* name : {"_SkyColor", "_HorizonColor", "_GroundColor"})
      EXPECT_TRUE(set->SkyboxMaterial()->HasProperty(name)) << name;
    const Color fog = set->FogColor(), sky = set->SkyboxMaterial()->GetColor("_SkyColor");
    fogs.insert({fog.r, fog.g, fog.b});
    skies.insert({sky.r, sky.g, sky.b});
  }
  EXPECT_EQ(fogs.size(), 4u);
  EXPECT_EQ(skies.size(), 4u);
  // Not only tinted: the road and the street furniture differ from set to set.
  std::set<std::tuple<float, float, float>> roads;
  std::set<std::string> props;
  for (const char* path : kSets) {
    const auto set = StageLightSetting::Load(path);
    roads.insert({set->RoadColor().r, set->RoadColor().g, set->RoadColor().b});
    props.insert(set->Props());
  }
  EXPECT_EQ(roads.size(), 4u);
  // Two sets may share a group of props, so three different names among four sets are enough,
  // while all four road colours must differ.
  EXPECT_GE(props.size(), 3u);
  EXPECT_TRUE(logs.empty());
}

TEST_F(BGSetHelperTest, ANewStageDrawsASetAndARetryKeepsIt) {
  BGSetHelper* helper = MakeScenery();
  ASSERT_NE(helper, nullptr);
  std::set<int> drawn;
  // The fixed seed makes the forty draws repeatable, so the check that every set comes up cannot
  // pass in one run and fail in the next.
  Engine::Random::InitState(7);
  for (int stage = 0; stage < 40; ++stage) {
    helper->Init(true);
    const int set = AppliedSet();
    drawn.insert(set);
    // The stage is lost and retried (twice): the same set again, on a fresh copy too.
    helper->Init(false);
    EXPECT_EQ(AppliedSet(), set);
    // The old scenery is destroyed and a frame is run before the new copy is made. Init(false) on
    // that copy can therefore take the set only from state kept outside the object.
    Engine::Destroy(scenery);
    Frames(1);
    helper = MakeScenery();
    helper->Init(false);
    EXPECT_EQ(AppliedSet(), set);
  }
  EXPECT_EQ(drawn.size(), 4u);  // every set comes up
  EXPECT_TRUE(logs.empty());
}

TEST_F(BGSetHelperTest, WithASingleSetEveryStageUsesIt) {
  const std::string root = Testing::FreshFolder("lightsets");
  std::filesystem::create_directories(root + "/materials");
  Testing::WriteText(root + "/materials/sky.json", R"({"shader": "Sky"})");
  Testing::WriteText(
      root + "/materials/src.json",
      R"({"shader": "Sky", "colors": {"_SkyColor": "#102030", "_HorizonColor": "#405060", "_GroundColor": "#708090"}})");
  Testing::WriteText(root + "/materials/wall.json", R"({"colors": {"_BaseColor": "#FF0000"}})");
  // Gives neither a road colour nor props, so loading and applying a set without them must work
  // and, by the last check, log nothing.
  Testing::WriteText(
      root + "/only.json",
      R"({"_skyboxMaterial": "materials/src", "_buildingMaterial": "materials/wall", "_fogColor": [0.1, 0.2, 0.3, 1]})");
  // The root has to change before the template is made, because its fields name materials and a
  // set that exist in this folder.
  Engine::Paths::SetAssetRoot(root);
  // References are paths from the template's root object: S/B/W is the mesh W under B under S.
  const auto doc = Engine::Template::FromText("one", R"({"objects": [{"name": "S", "components": [
      {"type": "BGSetHelper", "fields": {"_usedMaterial": "materials/sky", "_settingList": ["only"],
                                          "_buildingMaterialSetter": {"ref": "S/B"}}}],
      "children": [{"name": "B", "components": [{"type": "BuildingMaterialSetter",
          "fields": {"_buildingMeshList": [{"ref": "S/B/W"}]}}],
          "children": [{"name": "W", "components": [{"type": "MeshRenderer"}]}]}]}]})");
  ASSERT_NE(doc, nullptr);
  Engine::GameObject* go = doc->Instantiate();
  ASSERT_NE(go, nullptr);
  // Whatever index an earlier stage with more sets left behind, the one set is used.
  for (bool isChangeBG : {false, true, true, false}) {
    // The order of the flags matters. Init(false) comes first, while the static index may still
    // hold a value such as 3 from another test, so a kept index beyond the list must be brought to
    // 0 without a draw. The later calls cover a draw from one entry and a retry after it.
    go->GetComponent<BGSetHelper>()->Init(isChangeBG);
    EXPECT_EQ(BGSetHelper::LightSettingIndex(), 0);
    const auto sky = Material::Load("materials/sky");
    // The sky material stays the same object and takes over the colours of the set's material, so
    // colours are compared here and not pointers. For the building the renderer gets the material
    // itself.
    EXPECT_EQ(sky->GetColor("_HorizonColor"),
              Material::Load("materials/src")->GetColor("_HorizonColor"));
    EXPECT_EQ(RenderSettings::FogColor(), Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(
        go->GetTransform()->Find("B/W")->GetComponent<Engine::MeshRenderer>()->SharedMaterial(),
        Material::Load("materials/wall"));
  }
  EXPECT_TRUE(logs.empty());
}

TEST_F(BGSetHelperTest, AnEmptyListWarnsAndChangesNothing) {
  const auto doc = Engine::Template::FromText(
      "empty", R"({"objects": [{"name": "S", "components": [{"type": "BGSetHelper"}]}]})");
  ASSERT_NE(doc, nullptr);
  // Read before Init so that the comparison does not depend on what the reset render settings
  // hold.
  const Color fog = RenderSettings::FogColor();
  doc->Instantiate()->GetComponent<BGSetHelper>()->Init(true);
  EXPECT_EQ(RenderSettings::FogColor(), fog);
  EXPECT_TRUE(Logged(Engine::LogType::Warning, "[BGSetHelper - Init]"));
}

TEST_F(BGSetHelperTest, BadLightingSetFilesAreRefusedNamingTheFault) {
  const struct {
    const char* text;
    // A fragment of the expected error. For a fault in a field it begins with the path of the key,
    // as in "/_fogColour: unknown key".
    const char* fault;
  } cases[] = {
      {"[1, 2]", "expected an object"},
      {"{", "not valid JSON"},
      {R"({"_fogColor": [1, 0, 0]})", "/_skyboxMaterial: missing"},
      {R"({"_skyboxMaterial": "materials/sky_day", "_fogColour": [1, 0, 0]})",
       "/_fogColour: unknown key"},
      {R"({"_skyboxMaterial": "materials/sky_day", "_fogColor": "red"})", "/_fogColor"},
      {R"({"_skyboxMaterial": "materials/none"})", "cannot load the material \"materials/none\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Without this, the error of an earlier case would satisfy the prefix check of the next one.
    logs.clear();
    EXPECT_EQ(StageLightSetting::FromText("bad.json", c.text), nullptr);
    EXPECT_TRUE(Logged(Engine::LogType::Error, "[StageLightSetting] bad.json: "));
    EXPECT_TRUE(Logged(Engine::LogType::Error, c.fault));
  }
}

}  // namespace
}  // namespace Zephlor::Common
