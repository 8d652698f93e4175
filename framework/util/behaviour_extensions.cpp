/*
 * Null-tolerant helpers that replace a component's running routines or pending calls, and set a
 * canvas group's opacity and input flags together. The replacing helpers stop or cancel first and
 * start afterwards; the reverse order could end the work just started.
 */
#include "framework/util/behaviour_extensions.h"

#include <utility>

#include "engine/core/component.h"
#include "engine/ui/canvas_group.h"

namespace Quillfen::Util {

void BehaviourExtensions::ReleaseCoroutine(Engine::Component* src, Engine::RoutineHandle& handle) {
  if (src && handle) src->StopCoroutine(handle);
  // Cleared even when src is null, so the caller never keeps a stale handle.
  handle = {};
}

void BehaviourExtensions::SwapCoroutine(Engine::Component* src, Engine::RoutineHandle& handle,
                                        Engine::Routine routine) {
  ReleaseCoroutine(src, handle);
  // With a null src or an empty routine nothing starts, and the handle stays cleared by the
  // release above.
  if (src && routine.Valid()) handle = src->StartCoroutine(std::move(routine));
}

Engine::RoutineHandle BehaviourExtensions::StopAllAndStartCoroutine(Engine::Component* src,
                                                                    Engine::Routine routine) {
  if (!src) return {};
  // Handles that callers stored for the stopped routines are not cleared here.
  src->StopAllCoroutines();
  return src->StartCoroutine(std::move(routine));
}

void BehaviourExtensions::CancelAndInvoke(Engine::Component* src, std::string_view methodName,
                                          double time) {
  if (!src) return;
  src->CancelInvoke(methodName);
  src->Invoke(methodName, time);
}

void BehaviourExtensions::CancelAllAndInvoke(Engine::Component* src, std::string_view methodName,
                                             double time) {
  if (!src) return;
  src->CancelInvoke();
  src->Invoke(methodName, time);
}

void BehaviourExtensions::Show(Engine::CanvasGroup* group, bool blocksRaycasts,
                               bool interactable) {
  if (!group) return;
  group->SetAlpha(1);
  group->SetBlocksRaycasts(blocksRaycasts);
  group->SetInteractable(interactable);
}

// Only the group's three settings change; the object itself is not deactivated. Passing true for a
// flag keeps that setting on at opacity 0.
void BehaviourExtensions::Hide(Engine::CanvasGroup* group, bool blocksRaycasts, bool interactable) {
  if (!group) return;
  group->SetAlpha(0);
  group->SetBlocksRaycasts(blocksRaycasts);
  group->SetInteractable(interactable);
}

}  // namespace Quillfen::Util
