#pragma once
// The runner's sections of the state dump:
//   "runner":      {"position": [x, y, z], "basicLevel", "limitLevel", "chargeSpeed",
//                   "isMove", "isCharge", "isFinish"}           (null without a live runner)
//   "head":        {"basicLevel", "chargeLevel", "totalLevel"}  (null without a held head)
//   "thrownHeads": how many released heads are alive            (0 without a live runner)

namespace Zephlor::Dump {

class RunnerStateDump {
 public:
  RunnerStateDump() = delete;
  // Adds the sections to Engine::StateDump.
  static void Register();
  static void Unregister();
};

}  // namespace Zephlor::Dump
