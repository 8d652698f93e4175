#pragma once
// The layout pass and the walk over the canvases that drawing and pointer hits share.
// The event system and the draw list run the pass every frame; RunBranch rebuilds one
// branch at once (a scroll view's content after its items changed).

#include <type_traits>

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

namespace Engine {

class Transform;

class CanvasLayout {
 public:
  // The component of a final registered type T on `go`, found by its registered type:
  // the layout and the walk look components up for every element every frame, and
  // this is far cheaper than a dynamic cast.
  template <class T>
  static T* Find(const GameObject& go) {
    static_assert(std::is_final_v<T>);
    const TypeInfo* wanted = TypeRegistry::Of<T>();
    for (const auto& c : go.Components())
      if (c->Type() == wanted) return static_cast<T*>(c.get());
    return nullptr;
  }

  // Fits safe areas and content sizes, places every element and arranges layout groups,
  // for every root canvas, parents before children.
  static void Run();
  // Lays out the branch below `root` only.
  static void RunBranch(Transform& root);

  // The state of the walk at one graphic: the draw state plus whether pointer hits
  // can reach it.
  struct State : UIDrawState {
    bool blocksRaycasts = true;
  };
  // Calls visit(context, graphic, state) for every enabled graphic on an active object
  // below the root canvases, in draw order.
  using Visitor = void (*)(void* context, const Graphic& graphic, const State& state);
  static void Walk(Visitor visit, void* context);

 private:
  static void LayoutNode(Transform& t, bool isRoot);
};

}  // namespace Engine
