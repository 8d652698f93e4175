#pragma once
// The track's sections of the runner's state dump:
//   "items":     [{"kind", "present"}]   every item set up on a live stage, in set-up order;
//                                        "present" is false once it is taken or destroyed
//   "endBlocks": [{"level", "broken"}]   the blocks of every end zone, in row order

namespace Zephlor::Dump {

class TrackStateDump {
 public:
  TrackStateDump() = delete;
  static void Register();
  static void Unregister();
};

}  // namespace Zephlor::Dump
