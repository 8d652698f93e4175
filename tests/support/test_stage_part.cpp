/*
 * Records the calls a stage makes on its parts, in one list shared by all instances. One override
 * serves every base that declares the same signature, and each Init overload leaves its own text,
 * so a test can tell them apart.
 */
#include "tests/support/test_stage_part.h"

#include "engine/core/type_registry.h"
#include "game/common/stage.h"

namespace Testing {

void TestStagePart::Reflect(Engine::TypeBuilder<TestStagePart>& t) {
  t.Field("label", &TestStagePart::label);
}
ENGINE_REGISTER_COMPONENT(TestStagePart);

std::vector<std::string>& TestStagePart::Calls() {
  static std::vector<std::string> calls;
  return calls;
}

std::function<void(TestStagePart&)>& TestStagePart::OnRelease() {
  static std::function<void(TestStagePart&)> onRelease;
  return onRelease;
}

// Drops the hook as well as the list, so a callback holding a test's locals does not reach the
// next test.
void TestStagePart::Clear() {
  Calls().clear();
  OnRelease() = nullptr;
}

void TestStagePart::Init(bool isChangeBG) {
  Record(isChangeBG ? "Init(true)" : "Init(false)");
}
void TestStagePart::Init() {
  Record("Init");
}
void TestStagePart::Init(Zephlor::Common::Stage* stage) {
  initStage = stage;
  Record("Init(stage)");
}
void TestStagePart::Init_() {
  Record("Init_");
}
void TestStagePart::OnStart() {
  Record("OnStart");
}
void TestStagePart::PlaceAtStart() {
  Record("PlaceAtStart");
}
void TestStagePart::Release() {
  Record("Release");
  // A part labelled "ui" has already listed "ui.Release" when the hook runs.
  if (OnRelease()) OnRelease()(*this);
}

void TestStagePart::Record(const std::string& call) {
  Calls().push_back(label + "." + call);
}

}  // namespace Testing
