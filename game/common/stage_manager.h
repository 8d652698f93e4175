#pragma once
// The game's main loop: plays stages one after another on a keyed state machine with
// five states (stage_manager_fsm.h). It picks the stage from the saved stage number,
// builds it from its template, waits for its report, advances and saves the number
// after a win, releases the stage and starts over.
//
// The manager that Init is called on owns the machine and the shared fields; the live
// copy of the template "StageManager" only lends itself as the component the states
// run their routines on, so destroying that copy stops a stage being built.

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/enum_names.h"
#include "engine/core/type_info.h"
#include "game/common/behaviour_base.h"
#include "game/common/stage_settings.h"

namespace Zephlor::Common {

class Stage;
namespace StageFSM {
class StageManagerFSM;
}

class StageManager : public BehaviourBase {
 public:
  enum class State : int { Init = 0, In_Game = 1, Success = 2, Fail = 3, Finish = 4 };

  // Run-time data of the loop; never saved.
  struct RuntimeData {
    // Declared, so that std::optional<RuntimeData> below sees it can be made before this
    // class is complete (clang would otherwise take it for not default-constructible).
    RuntimeData() {}
    Engine::Ref<::Zephlor::Common::Stage> Stage;  // the live stage, or none
    int StageIndex = 0;       // index into the stage list of the stage being played
    bool LastFailed = false;  // the next Init replays StageIndex and keeps the background
    // Forgets the stage and the replay mark.
    void Release();
  };

  // Shared by every state (their init parameter).
  struct Fields {
    // One entry per stage, in play order: entry i is played at stage number i + 1.
    std::vector<std::shared_ptr<const ::Zephlor::Common::StageSettings>> StageSettings;
    std::optional<RuntimeData> Runtime;  // made by the Init state when absent
    void Release();
    static void Reflect(Engine::StructBuilder<Fields>& t);
  };

  static void Reflect(Engine::TypeBuilder<StageManager>& t);
  StageManager();
  ~StageManager() override;

  // Destroys the previous copy, copies the template "StageManager" and starts the loop.
  void Init();
  // Builds the state machine, loads the player data and enters Init.
  void Init_State();
  // The live copy, made by Init when there is none.
  StageManager* Instance();
  // Releases the live stage and builds the stage of the saved stage number in its place,
  // with the mechanic type of now: a retry, with nothing won, lost or saved.
  void RestartStage();
  // The manager whose loop started last and still runs, or null.
  static StageManager* Running();

  void Update() override;
  void OnDestroy() override;

  // ---- inspection (state dump, tests) ----
  const StageFSM::StageManagerFSM* Fsm() const { return _fsm.get(); }
  const std::shared_ptr<Fields>& GetFields() const { return _fields; }
  void SetFields(std::shared_ptr<Fields> fields) { _fields = std::move(fields); }

 private:
  static inline Engine::Ref<StageManager> _running;

  Engine::Ref<StageManager> _instance;
  std::shared_ptr<Fields> _fields;
  std::unique_ptr<StageFSM::StageManagerFSM> _fsm;
};

}  // namespace Zephlor::Common

ENGINE_ENUM_NAMES(Zephlor::Common::StageManager::State, "Init", "In_Game", "Success", "Fail",
                  "Finish");

// The fields are written in the scene as a plain object; the states share the one record.
template <>
struct Engine::FieldCodec<std::shared_ptr<Zephlor::Common::StageManager::Fields>> {
  static bool Read(std::shared_ptr<Zephlor::Common::StageManager::Fields>& out, const Json& j,
                   FieldReader& r);
};
