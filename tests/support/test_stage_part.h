#pragma once
// A stand-in for every part of a stage (lighting set, background switch, input, runner,
// interface, enemies, items, follow camera). Each call is written to one shared list as
// "<label>.<call>", so a test sees the order in which the stage reached its parts.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/type_info.h"
#include "game/common/behaviour_base.h"
#include "game/common/stage_parts.h"

namespace Testing {

class TestStagePart final : public Zephlor::Common::BehaviourBase,
                            public Zephlor::Common::IStageBackgroundSet,
                            public Zephlor::Common::IStageBackgroundChange,
                            public Zephlor::Common::IStageInput,
                            public Zephlor::Common::IStagePlayer,
                            public Zephlor::Common::IStageUI,
                            public Zephlor::Common::IStageEnemy,
                            public Zephlor::Common::IStageItem,
                            public Zephlor::Common::IStageEndLevel,
                            public Zephlor::Common::IStageFollowCam {
 public:
  static void Reflect(Engine::TypeBuilder<TestStagePart>& t);

  // Every call of every part since the last Clear.
  static std::vector<std::string>& Calls();
  // Called from each Release, after it is recorded (null: nothing).
  static std::function<void(TestStagePart&)>& OnRelease();
  static void Clear();

  void Init(bool isChangeBG) override;
  void Init() override;
  void Init(Zephlor::Common::Stage* stage) override;
  void Init_() override;
  void OnStart() override;
  void PlaceAtStart() override;
  void Release() override;

  std::string label;
  Engine::Ref<Zephlor::Common::Stage> initStage;  // what Init(stage) was given

 private:
  void Record(const std::string& call);
};

}  // namespace Testing
