/*
 * Loads a JSON settings file into a plain struct through its table of reflected fields.
 * ReadDataDocument reads and parses the text, then ReadStruct fills the object while
 * DocumentReader tracks the path and keeps the first fault, which ends up in the log.
 */
#include "engine/assets/data_asset.h"

#include <string>

#include "engine/core/file_util.h"
#include "engine/core/json.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"

namespace Engine {
namespace {

// Keeps the JSON path of the member being read and the first fault met.
class DocumentReader final : public FieldReader {
 public:
  void Fail(std::string message) override {
    // Later faults are dropped. With "a" and "b" pushed, the stored text begins "$.a.b: ".
    if (!fault.empty()) return;
    std::string where = "$";
    for (const std::string& key : _path)
      where += "." + key;
    fault = where + ": " + message;
  }
  // References to scene objects need a GameObject to resolve against, and a document has none.
  void Defer(std::string, std::function<std::string(GameObject&)>) override {
    Fail("a settings document cannot refer to scene objects");
  }
  void Push(std::string_view key) override { _path.emplace_back(key); }
  void Pop() override {
    if (!_path.empty()) _path.pop_back();
  }
  std::string fault;

 private:
  std::vector<std::string> _path;
};

}  // namespace

bool ReadDataDocument(void* object, const std::vector<FieldInfo>& fields,
                      const std::filesystem::path& file) {
  const std::optional<std::string> text = Files::ReadAll(file);
  if (!text) {
    Debug::LogError("[Resources] " + file.string() + ": the file is missing");
    return false;
  }
  const Json document = JsonText::ParseOrDiscarded(*text);
  if (document.is_discarded()) {
    Debug::LogError("[Resources] " + file.string() + ": not valid JSON");
    return false;
  }
  DocumentReader reader;
  // Either sign of failure counts. Fields read before the fault may already be written, so callers
  // should discard the object on false.
  if (!ReadStruct(object, fields, document, reader) || !reader.fault.empty()) {
    Debug::LogError("[Resources] " + file.string() + ": " +
                    (reader.fault.empty() ? std::string("bad document") : reader.fault));
    return false;
  }
  return true;
}

}  // namespace Engine
