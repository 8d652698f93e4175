#pragma once
// The game's sections of the runner's state dump:
//   "stageFlow": {"state", "stageIndex", "lastFailed", "stageObject"}  (null outside the game
//   scene) "user":      {"stage"}                                          (null before the data is
//   loaded) "mechanic":  the active mechanic type's name

namespace Zephlor::Dump {

class GameStateDump {
 public:
  GameStateDump() = delete;
  // Adds the sections to Engine::StateDump.
  static void Register();
  static void Unregister();
};

}  // namespace Zephlor::Dump
