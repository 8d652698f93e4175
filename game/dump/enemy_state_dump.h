#pragma once
// The enemies' section of the state dump:
//   "enemies": [{"level", "dead", "faded"}, ...]  every live enemy, in scene order

namespace Zephlor::Dump {

class EnemyStateDump {
 public:
  EnemyStateDump() = delete;
  // Adds the section to Engine::StateDump.
  static void Register();
  static void Unregister();
};

}  // namespace Zephlor::Dump
