// Templates and scenes: any document is built or refused with the file and place named,
// never a crash or a hang, with every component type of the game registered (the game's
// layer is linked whole). A built copy wakes, runs a frame and is destroyed. Whatever
// text the quick JSON reader takes, it reads exactly as the JSON library does.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/application.h"
#include "engine/core/json.h"
#include "engine/core/json_text.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "fuzz/fuzz_support.h"
#include "tests/support/json_same.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::SetUpQuietEngine("template");
  Engine::Application::SetHeadless(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (Engine::Json quick; Engine::JsonText::TryQuickParse(text, quick)) {
    Engine::Json library;
    try {
      library = Engine::Json::parse(text);
    } catch (const Engine::Json::exception&) {
      Fuzz::Broken("the quick JSON reader took a text the library refuses");
    }
    if (!Testing::SameJson(quick, library))
      Fuzz::Broken("the quick JSON reader read a document otherwise than the library");
  }
  Engine::Runtime::Reset();
  const auto document = Engine::Template::FromText("input.json", text);
  if (document) {
    // As a prefab (one object) and as a scene (all of them).
    document->Instantiate();
    document->InstantiateInto(*Engine::SceneManager::ActiveScene());
    Engine::Runtime::Step(1.0 / 60.0);
  }
  Engine::Runtime::Reset();
  return 0;
}
