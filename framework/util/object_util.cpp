/*
 * The untemplated half of ObjectUtil. The header's typed overloads obtain a template, call
 * Instantiate here for the posed copy, then look up the component on it. A failed copy is logged
 * and gives null; a missing resource gives null silently.
 */
#include "framework/util/object_util.h"

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"

namespace Quillfen::Util {

Engine::GameObject* ObjectUtil::Instantiate(const Engine::Template* origin,
                                            Engine::Transform* parent, Engine::Vector3 pos,
                                            Engine::Vector3 scale, Engine::Quaternion rot) {
  if (!origin) {
    Engine::Debug::LogError("[ObjectUtil.Instantiate] 프리팹을 찾을 수 없습니다.");
    return nullptr;
  }
  Engine::GameObject* copy = origin->Instantiate(parent);
  // The typed overload logs again with the type name, so one failure there leaves two entries.
  if (!copy) {
    Engine::Debug::LogError("[ObjectUtil.Instantiate] 오브젝트 생성에 실패했습니다.");
    return nullptr;
  }
  Engine::Transform* t = copy->GetTransform();
  t->SetLocalPosition(pos);
  t->SetLocalScale(scale);
  t->SetLocalRotation(rot);
  return copy;
}

// Depth first, each parent before its children; a null go changes nothing.
void ObjectUtil::ChangeLayerWithAllChilds(Engine::GameObject* go, int layer) {
  if (!go) return;
  go->SetLayer(layer);
  const Engine::Transform* t = go->GetTransform();
  for (int i = 0; i < t->ChildCount(); ++i)
    ChangeLayerWithAllChilds(t->GetChild(i)->GetGameObject(), layer);
}

// Checking existence first keeps Load from being called for an unknown path.
std::shared_ptr<const Engine::Template> ObjectUtil::LoadQuietly(std::string_view path) {
  if (path.empty() || !Engine::Resources::Exists<Engine::Template>(path)) return nullptr;
  return Engine::Template::Load(path);
}

void ObjectUtil::LogTypeError(std::string_view message, const std::string& type) {
  Engine::Debug::LogError(std::string(message) + type);
}

// SafeDestroy reaches this overload for components, the next for a GameObject itself.
void ObjectUtil::DestroyObjectOf(Engine::Component& component) {
  if (Engine::GameObject* go = component.GetGameObject()) Engine::Destroy(go);
}

void ObjectUtil::DestroyObjectOf(Engine::GameObject& object) { Engine::Destroy(&object); }

}  // namespace Quillfen::Util
