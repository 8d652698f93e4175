/*
 * Hands out draw items, refilling the slots that Clear left behind.
 */
#include "engine/render/ui_draw_list.h"

namespace Engine {

UIDrawItem& UIDrawList::Add(UIDrawKind kind) {
  // Growing can move the items, so finish with a returned reference before the next Add.
  if (count == items.size()) items.emplace_back();
  UIDrawItem& item = items[count++];
  // Back to the defaults, keeping the strings' storage.
  std::string sprite = std::move(item.sprite), text = std::move(item.text),
              font = std::move(item.font);
  item = UIDrawItem{};
  item.kind = kind;
  sprite.clear();
  text.clear();
  font.clear();
  item.sprite = std::move(sprite);
  item.text = std::move(text);
  item.font = std::move(font);
  return item;
}

}  // namespace Engine
