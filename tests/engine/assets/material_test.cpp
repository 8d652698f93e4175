// Material assets: parsing, sharing and per-renderer copies.

#include "engine/assets/material.h"

#include <gmock/gmock.h>

#include "engine/assets/resources.h"
#include "engine/core/game_object.h"
#include "engine/core/paths.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/process.h"

namespace {

using Engine::Color;
using Engine::Material;

// Exercises loading materials from JSON, sharing them by path and copying them for one renderer.
// The fixture points the asset root at a fresh folder, and the tests write small documents there
// and load them back through paths such as "materials/sky". Handles are compared directly to tell
// a shared asset from a copy, and colours are changed on one side to see whether the other
// follows. Refused documents are checked through a null result together with the captured error
// log.
class MaterialTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    root = Testing::FreshFolder("materials");
    std::filesystem::create_directories(root + "/materials");
    Engine::Paths::SetAssetRoot(root);
    // Loaded assets are shared by path, so the cache is emptied on both sides of the test: a path
    // must resolve against this folder, not against what another root supplied.
    Engine::Resources::Clear();
  }
  void TearDown() override {
    Engine::Resources::Clear();
    Engine::Paths::SetAssetRoot({});
    EngineTest::TearDown();
  }
  void Write(const std::string& name, const std::string& text) {
    // The extension is added here and left off in Load: Write("sky", ...) makes the file that
    // "materials/sky" names.
    Testing::WriteText(root + "/materials/" + name + ".json", text);
  }
  std::string root;
};

TEST_F(MaterialTest, ReadsColoursAndNumbersAndIsSharedByPath) {
  Write("sky",
        R"({"shader": "Sky", "colors": {"_SkyColor": "#3366FF", "_HorizonColor": [1, 0.5, 0]},
                  "floats": {"_SkyExponent": 2}})");
  const auto sky = Material::Load("materials/sky");
  ASSERT_NE(sky, nullptr);
  EXPECT_EQ(sky->Shader(), Engine::MaterialShader::Sky);
  // Hex pairs are divided by 255: 0x33 = 51 gives 0.2, 0x66 = 102 gives 0.4 and 0xFF gives 1. With
  // no alpha given, in hex or in a three-number array, alpha is 1.
  EXPECT_EQ(sky->GetColor("_SkyColor"), Color(0.2f, 0.4f, 1, 1));
  EXPECT_EQ(sky->GetColor("_HorizonColor"), Color(1, 0.5f, 0, 1));
  EXPECT_FLOAT_EQ(sky->GetFloat("_SkyExponent"), 2);
  EXPECT_FALSE(sky->HasProperty("_GroundColor"));
  // Shared: a change made through one user shows through every other.
  sky->SetColor("_GroundColor", {0, 1, 0});
  // Compares the handles, not the contents: a second load must return the very same material.
  EXPECT_EQ(Material::Load("materials/sky"), sky);
  EXPECT_EQ(Material::Load("materials/sky")->GetColor("_GroundColor"), Color(0, 1, 0));
}

// The base and emission colours every draw reads are kept apart from the named
// properties: however a colour is set, both ways of reading it agree.
TEST_F(MaterialTest, DrawnColoursFollowTheirNamedProperties) {
  Write("glow", R"({"colors": {"_BaseColor": [1, 0, 0, 1], "_EmissionColor": [0, 0.5, 0, 1]}})");
  Write("plain", R"({"colors": {"_SkyColor": [0, 0, 1, 1]}})");
  const auto glow = Material::Load("materials/glow");
  const auto plain = Material::Load("materials/plain");
  ASSERT_NE(glow, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(glow->GetColor(), Color(1, 0, 0, 1));
  EXPECT_EQ(glow->EmissionColor(), Color(0, 0.5f, 0, 1));
  EXPECT_EQ(plain->GetColor(), Color::White()) << "no base colour: white";
  EXPECT_EQ(plain->EmissionColor(), Color::Black()) << "no emission: none";
  // Written by property name and read back through the dedicated getters, the direction in which a
  // separately kept colour could go stale.
  plain->SetColor(Material::kEmissionColor, {0.2f, 0.2f, 0, 1});
  plain->SetColor(Material::kBaseColor, {0, 1, 0, 0.5f});
  EXPECT_EQ(plain->EmissionColor(), plain->GetColor(Material::kEmissionColor));
  EXPECT_EQ(plain->GetColor(), plain->GetColor(Material::kBaseColor));
  // The base colour's alpha of 0.5 is what makes the material transparent.
  EXPECT_TRUE(plain->IsTransparent());
  const auto copy = Material::Instance(*glow);
  // Without a name SetColor changes the base colour, so the copy's emission must still equal the
  // original's.
  copy->SetColor({0, 0, 1, 1});
  EXPECT_EQ(copy->EmissionColor(), glow->EmissionColor());
  EXPECT_EQ(copy->GetColor(), Color(0, 0, 1, 1));
  EXPECT_EQ(glow->GetColor(), Color(1, 0, 0, 1)) << "the copy's change stays in the copy";
}

TEST_F(MaterialTest, BadFilesAreRefusedNamingTheFileAndTheFault) {
  struct Case {
    const char* text;
    const char* fault;
  } cases[] = {
      {"{", "not valid JSON"},
      {R"({"colors": {"_BaseColor": "red"}})", "$.colors._BaseColor"},
      {R"({"shader": "Glass"})", "unknown value \"Glass\""},
      {R"({"texture": "textures/none"})", "cannot load \"textures/none\""},
      {R"({"colour": {}})", "$.colour: unknown member"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case gets its own file name, so no earlier load of the same path can answer for it.
    const std::string name = "bad" + std::to_string(++n);
    Write(name, c.text);
    // Messages from the previous case would otherwise satisfy the checks below.
    logs.clear();
    EXPECT_EQ(Material::Load("materials/" + name), nullptr);
    EXPECT_TRUE(Logged(Engine::LogType::Error, name + ".json")) << "the file is named";
    EXPECT_TRUE(Logged(Engine::LogType::Error, c.fault));
  }
  EXPECT_EQ(Material::Load("materials/missing"), nullptr);
  EXPECT_TRUE(Logged(Engine::LogType::Error, "missing.json"));
}

TEST_F(MaterialTest, RendererCopyChangesOnlyThatRenderer) {
  Write("enemy", R"({"colors": {"_BaseColor": [1, 1, 1, 1]}})");
  auto* a = Engine::GameObject::Create("A")->AddComponent<Engine::MeshRenderer>();
  auto* b = Engine::GameObject::Create("B")->AddComponent<Engine::MeshRenderer>();
  a->SetSharedMaterial(Material::Load("materials/enemy"));
  b->SetSharedMaterial(Material::Load("materials/enemy"));
  // Material() gives the renderer a copy of its own, while SharedMaterial() on the other renderer
  // still returns the asset.
  const auto own = a->Material();
  EXPECT_EQ(a->Material(), own) << "made once";
  EXPECT_NE(own, b->SharedMaterial());
  EXPECT_EQ(own->Name(), "materials/enemy (Instance)");
  // Fading one enemy leaves the other, and the asset, opaque.
  own->SetColor({1, 1, 1, 0.3f});
  EXPECT_TRUE(own->IsTransparent());
  EXPECT_FALSE(b->SharedMaterial()->IsTransparent());
  // Loading the path again reaches the shared asset, whose alpha of 1 shows that the fade to 0.3
  // went into the copy.
  EXPECT_EQ(Material::Load("materials/enemy")->GetColor().a, 1);
  // A material set later replaces the copy.
  a->SetSharedMaterial(Material::Load("materials/enemy"));
  EXPECT_EQ(a->SharedMaterial(), b->SharedMaterial());
}

}  // namespace
