#pragma once
// The layout pass and the walk over the canvases that drawing and pointer hits share.
// The event system and the draw list run the pass every frame; it lays out only what
// changed since the last pass (see Transform::MarkLayoutChanged): the marked elements,
// the elements above them (whose fitters and layout groups depend on their children),
// and below an element whose rectangle changed, its children. A frame in which nothing
// changed lays out nothing. RunBranch rebuilds one branch at once (a scroll view's
// content after its items changed).

#include <cstdint>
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

  // Fits safe areas and content sizes, places elements and arranges layout groups, for
  // every root canvas, parents before children: the elements that changed and what
  // depends on them; every element after a change of the screen's size or safe area,
  // of the set of root canvases, or LayOutEverythingNext.
  static void Run();
  // Lays out the whole branch below `root` only.
  static void RunBranch(Transform& root);
  // The next pass lays out every element (after a change the marks do not see, such as
  // a canvas's scaling).
  static void LayOutEverythingNext() { _everythingNext = true; }
  // How many objects the last pass laid out.
  static int ElementsLaidOut() { return _elementsLaidOut; }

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
  // Lays out `t` if it or something below it is marked or `now`, and below it what is
  // marked, or everything with `whole`.
  static void LayoutNode(Transform& t, bool isRoot, bool now, bool whole);

  static inline bool _everythingNext = true;
  static inline int _elementsLaidOut = 0;
};

}  // namespace Engine
