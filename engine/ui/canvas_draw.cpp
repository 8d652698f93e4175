#include "engine/ui/canvas_draw.h"

#include "engine/render/render_system.h"
#include "engine/ui/canvas_layout.h"
#include "engine/ui/graphic.h"

namespace Engine::UI {

const UIDrawList& CollectDrawList() {
  static UIDrawList list;
  list.Clear();
  CanvasLayout::Run();
  CanvasLayout::Walk(
      [](void* context, const Graphic& graphic, const CanvasLayout::State& state) {
        graphic.Populate(*static_cast<UIDrawList*>(context), state);
      },
      &list);
  return list;
}

namespace {
// The render system sits below the UI: it learns here where the canvases' list comes from.
[[maybe_unused]] const bool kCanvasesInstalled =
    (RenderSystem::SetCanvasLayer({&CollectDrawList, &CanvasLayout::Run}), true);
}  // namespace

}  // namespace Engine::UI
