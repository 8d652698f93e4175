#include "engine/render/gui.h"

#include "engine/core/component.h"
#include "engine/core/engine_state.h"

namespace Engine {

void GUI::Label(Rect position, std::string_view text, const GUIStyle& style) {
  // Entries are reused from frame to frame so steady frames do not allocate.
  if (_count == _labels.size()) _labels.emplace_back();
  GuiLabel& label = _labels[_count++];
  label.position = position;
  label.text.assign(text);
  label.style = style;
}

int GUI::AddOnGUI(Component& owner, std::function<void()> onGui) {
  const int id = _nextId++;
  (_running ? _added : _callbacks).push_back({id, Ref<Component>(&owner), std::move(onGui)});
  return id;
}

void GUI::RemoveOnGUI(int id) {
  // Dropped at the next run: the callback being removed may be the one running.
  for (auto* list : {&_callbacks, &_added})
    for (Callback& c : *list)
      if (c.id == id) c.owner.Reset();
}

std::span<const GuiLabel> GUI::RunCallbacks() {
  _count = 0;
  std::erase_if(_callbacks, [](const Callback& c) { return !c.owner; });
  _running = true;
  for (Callback& c : _callbacks) {
    Component* owner = c.owner.Get();
    if (owner && owner->IsActiveAndEnabled()) c.onGui();
  }
  _running = false;
  for (Callback& c : _added)
    _callbacks.push_back(std::move(c));
  _added.clear();
  return {_labels.data(), _count};
}

void GUI::Reset() {
  _callbacks.clear();
  _added.clear();
  _labels.clear();
  _count = 0;
}

ENGINE_RESET_WITH_RUNTIME(GUI, &GUI::Reset)

}  // namespace Engine
