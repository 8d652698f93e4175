#pragma once
// Routine and delayed-call bookkeeping on a component, and showing or hiding a UI group.

#include <string_view>

#include "engine/core/routine.h"

namespace Engine {
class CanvasGroup;
class Component;
}  // namespace Engine

namespace Quillfen::Util {

class BehaviourExtensions {
 public:
  BehaviourExtensions() = delete;

  // Stops the routine of `handle` (if any) and clears the handle.
  static void ReleaseCoroutine(Engine::Component* src, Engine::RoutineHandle& handle);
  // Stops the current routine of `handle`, then starts `routine` and keeps its handle (an
  // empty routine clears it).
  static void SwapCoroutine(Engine::Component* src, Engine::RoutineHandle& handle,
                            Engine::Routine routine);
  // Stops every routine of `src` and starts `routine`.
  static Engine::RoutineHandle StopAllAndStartCoroutine(Engine::Component* src,
                                                        Engine::Routine routine);
  // Cancels the pending delayed calls of `methodName` (every pending call of `src`, for
  // CancelAllAndInvoke) and schedules it after `time` seconds.
  static void CancelAndInvoke(Engine::Component* src, std::string_view methodName, double time);
  static void CancelAllAndInvoke(Engine::Component* src, std::string_view methodName, double time);

  // Opacity 1 (Show) or 0 (Hide) and the two flags.
  static void Show(Engine::CanvasGroup* group, bool blocksRaycasts = true, bool interactable = true);
  static void Hide(Engine::CanvasGroup* group, bool blocksRaycasts = false,
                   bool interactable = false);
};

}  // namespace Quillfen::Util
