/*
 * Resizes an element to its layout group's preferred size, separately for each axis.
 */
#include "engine/ui/content_size_fitter.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/canvas_layout.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/rect_transform.h"

namespace Engine {

void ContentSizeFitter::Reflect(TypeBuilder<ContentSizeFitter>& t) {
  t.Field("_horizontalFit", &ContentSizeFitter::_horizontalFit);
  t.Field("_verticalFit", &ContentSizeFitter::_verticalFit);
}
ENGINE_REGISTER_COMPONENT(ContentSizeFitter);

// Without both a RectTransform and a HorizontalLayoutGroup on the object, nothing changes.
void ContentSizeFitter::Apply() {
  auto* rt = CanvasLayout::Find<RectTransform>(*GetGameObject());
  const auto* group = CanvasLayout::Find<HorizontalLayoutGroup>(*GetGameObject());
  if (!rt || !group) return;
  const Vector2 preferred = group->PreferredSize();
  const Rect rect = rt->Rect();
  // Only a differing size is written: preferred 300 against a width of 200 sets 300, and the next
  // pass finds them equal and leaves the element alone.
  if (_horizontalFit == FitMode::PreferredSize && rect.width != preferred.x)
    rt->SetSizeWithCurrentAnchors(RectAxis::Horizontal, preferred.x);
  if (_verticalFit == FitMode::PreferredSize && rect.height != preferred.y)
    rt->SetSizeWithCurrentAnchors(RectAxis::Vertical, preferred.y);
}

}  // namespace Engine
