#pragma once
// The "stageUI" section of the state dump: which panels of the live stage's interface
// are shown and which head-gauge variant it adopted.

namespace Zephlor::Dump {

class UIStateDump {
 public:
  static void Register();
  static void Unregister();
};

}  // namespace Zephlor::Dump
