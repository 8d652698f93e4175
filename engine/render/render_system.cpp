/*
 * Runs a frame through the current renderer: Draw() renders cameras, then canvases, then GUI
 * labels, and EndFrame() copies the picture if asked and presents it.
 */
#include "engine/render/render_system.h"

#include <vector>

#include "engine/core/insertion_sort.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/gui.h"
#include "engine/render/render_texture.h"
#include "engine/render/screen.h"
#include "engine/render/ui_draw_list.h"

namespace Engine {

namespace {
// The layer is made on the first call, so setting it during static initialisation does not depend
// on the order of files.
RenderSystem::CanvasLayer& Canvases() {
  static RenderSystem::CanvasLayer layer;
  return layer;
}
}  // namespace

void RenderSystem::SetCanvasLayer(CanvasLayer layer) { Canvases() = layer; }

void RenderSystem::Draw() {
  Renderer& renderer = Graphics::Current();
  Camera::AllCameras(_cameras);
  // Lower depths are rendered first: cameras of depth 1, -1 and 0 run as -1, 0, 1.
  InsertionSort(_cameras.begin(), _cameras.end(),
                [](const Camera* a, const Camera* b) { return a->Depth() < b->Depth(); });
  for (const Camera* camera : _cameras)
    renderer.RenderCamera(*camera);
  _cameras.clear();
  // Without drawing, the canvases are still laid out: the game reads where its UI is.
  const CanvasLayer& canvases = Canvases();
  if (renderer.Draws()) {
    if (canvases.collect) renderer.DrawUI(canvases.collect());
  } else if (canvases.layout) {
    canvases.layout();
  }
  // The callbacks run even when the renderer draws nothing; only the labels they return are left
  // to it.
  renderer.DrawGuiLabels(GUI::RunCallbacks());
}

void RenderSystem::EndFrame() {
  Renderer& renderer = Graphics::Current();
  if (_keepLastFrame) {
    if (!_lastFrame || _lastFrame->Width() != Screen::Width() ||
        _lastFrame->Height() != Screen::Height())
      _lastFrame = std::make_shared<Texture2D>(Screen::Width(), Screen::Height());
    // Read before Present(), after which the frame's pixels may no longer be there.
    renderer.ReadPixels(nullptr, 0, 0, Screen::Width(), Screen::Height(),
                        _lastFrame->MutableData().data());
    _lastFrame->Apply();
  }
  renderer.Present();
}

}  // namespace Engine
