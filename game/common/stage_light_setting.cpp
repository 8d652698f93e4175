/*
 * Turns JSON text into an immutable lighting set, all or nothing. FromFile and FromText differ
 * only in where the text comes from; both hand it to Parse, which reads each member with the
 * engine's codec for its type. A MemberReader collects what a codec complains of, and the first
 * complaint ends the parse with a logged error and a null result.
 */
#include "game/common/stage_light_setting.h"

#include "engine/assets/resources.h"
#include "engine/core/file_util.h"
#include "engine/core/json.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"

namespace Zephlor::Common {
namespace {

// Reads one member with the engine's field codecs and keeps the first fault.
class MemberReader final : public Engine::FieldReader {
 public:
  // Later faults are dropped, so the log names the first cause and not what followed from it.
  void Fail(std::string message) override {
    if (fault.empty()) fault = std::move(message);
  }
  void Defer(std::string, std::function<std::string(Engine::GameObject&)>) override {
    Fail("references to objects are not allowed in a lighting set");
  }
  // Nested positions are not tracked, since Parse puts the member's key in the message itself.
  void Push(std::string_view) override {}
  void Pop() override {}
  std::string fault;
};

}  // namespace

std::shared_ptr<const StageLightSetting> StageLightSetting::Load(std::string_view resourcePath) {
  return Engine::Resources::Load<StageLightSetting>(resourcePath);
}

// The resource path is unused: errors name the file on disk instead.
std::shared_ptr<const StageLightSetting> StageLightSetting::FromFile(
    std::string /*resourcePath*/, const std::filesystem::path& file) {
  const std::optional<std::string> text = Engine::Files::ReadAll(file);
  if (!text) {
    Engine::Debug::LogError("[StageLightSetting] " + file.string() + ": cannot open the file");
    return nullptr;
  }
  return Parse(file.string(), *text);
}

std::shared_ptr<const StageLightSetting> StageLightSetting::FromText(std::string name,
                                                                     std::string_view text) {
  return Parse(name, text);
}

std::shared_ptr<const StageLightSetting> StageLightSetting::Parse(const std::string& file,
                                                                  std::string_view text) {
  // Logs and yields null, so that each check below can leave Parse in one statement.
  const auto fail = [&file](const std::string& where, const std::string& fault) {
    Engine::Debug::LogError("[StageLightSetting] " + file + ": " + where + ": " + fault);
    return nullptr;
  };
  const Engine::Json doc = Engine::JsonText::ParseOrDiscarded(text);
  if (doc.is_discarded()) return fail("/", "not valid JSON");
  if (!doc.is_object()) return fail("/", "expected an object");
  std::shared_ptr<Engine::Material> sky, building;
  // These values stand when the file leaves the member out: a mid-grey fog and a white road, which
  // matches the constructor's default.
  Engine::Color fog{0.5f, 0.5f, 0.5f, 1};
  Engine::Color road = Engine::Color::White();
  std::string props;
  for (const auto& [key, value] : doc.items()) {
    // A fresh reader for each member ties the fault to the key being read.
    MemberReader reader;
    if (key == "_skyboxMaterial") {
      Engine::FieldCodec<std::shared_ptr<Engine::Material>>::Read(sky, value, reader);
    } else if (key == "_buildingMaterial") {
      Engine::FieldCodec<std::shared_ptr<Engine::Material>>::Read(building, value, reader);
    } else if (key == "_fogColor") {
      Engine::FieldCodec<Engine::Color>::Read(fog, value, reader);
    } else if (key == "_roadColor") {
      Engine::FieldCodec<Engine::Color>::Read(road, value, reader);
    } else if (key == "_props") {
      Engine::FieldCodec<std::string>::Read(props, value, reader);
    } else {
      // A misspelt key such as "_fogColour" fails the set here; otherwise the default fog would be
      // used with no hint why.
      reader.Fail("unknown key");
    }
    if (!reader.fault.empty()) return fail("/" + key, reader.fault);
  }
  // A set without its sky source would leave the sky unchanged without a word.
  if (!sky) return fail("/_skyboxMaterial", "missing");
  // Only the sky is required; the building material may still be null here, so users of the set
  // must allow for that.
  return std::make_shared<const StageLightSetting>(std::move(sky), std::move(building), fog, road,
                                                   std::move(props));
}

}  // namespace Zephlor::Common
