#pragma once
// The canvases' part of each frame's drawing: they are laid out for the current screen
// size and each graphic adds what it draws to the renderer's list. The render system
// asks for it once per frame, in its Draw step (installed from canvas_draw.cpp).

#include "engine/render/ui_draw_list.h"

namespace Engine::UI {

// Lays out every active canvas and returns what they draw, in order (empty without
// canvases).
const UIDrawList& CollectDrawList();

}  // namespace Engine::UI
