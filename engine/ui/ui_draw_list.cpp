#include "engine/ui/ui_draw_list.h"

namespace Engine::UI {

// Canvases are not collected yet: the list stays empty until they land.
const UIDrawList& CollectDrawList() {
  static UIDrawList list;
  return list;
}

}  // namespace Engine::UI
