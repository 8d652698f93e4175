// The interface's layout pass on the real stage interface, at frame 600 of stage 10 played
// by the built-in player: a pass laying out every element (what each pass did before it
// laid out only what changed), a pass after the labels over world objects moved (what a
// frame of play changes), and a pass after nothing changed. Ratios in one run, the three
// kinds of pass taken in turns so the machine's load falls on all alike.

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/support.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/canvas_layout.h"
#include "engine/ui/rect_transform.h"
#include "game/autoplay/autoplay_world.h"
#include "game/common/stage.h"
#include "game/ingame/ui/hud_object.h"
#include "tests/support/steady_play.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_StageLayoutPass(benchmark::State& state) {
  constexpr int kRounds = 20, kPassesPerRound = 100;
  double everything = 0, labelsMoved = 0, quiet = 0;
  int elementsEverything = 0, elementsLabelsMoved = 0, elementsQuiet = 0;
  std::size_t labels = 0;
  bool played = false;
  for (auto _ : state) {
    Testing::PlayStageThen(10, 600, [&] {
      Zephlor::Common::Stage* stage = Zephlor::Autoplay::AutoplayWorld::LiveStage();
      if (!stage) return;
      played = true;
      std::vector<Zephlor::InGame::UI::HUDObject*> found;
      stage->GetGameObject()->GetComponentsInChildren(found, false);
      std::vector<Engine::Ref<Engine::RectTransform>> moving;
      for (const auto* hud : found)
        if (hud->RectTransform()) moving.emplace_back(hud->RectTransform());
      labels = moving.size();
      using Engine::CanvasLayout;
      CanvasLayout::Run();
      for (int round = 0; round < kRounds; ++round) {
        auto start = Clock::now();
        for (int i = 0; i < kPassesPerRound; ++i) {
          CanvasLayout::LayOutEverythingNext();
          CanvasLayout::Run();
        }
        everything += std::chrono::duration<double>(Clock::now() - start).count();
        elementsEverything = CanvasLayout::ElementsLaidOut();
        start = Clock::now();
        for (int i = 0; i < kPassesPerRound; ++i) {
          // Each label a pixel along, and back at the next pass, as labels follow their
          // targets.
          const float step = (i % 2) ? -1.0f : 1.0f;
          for (const auto& ref : moving)
            if (Engine::RectTransform* rt = ref.Get())
              rt->SetAnchoredPosition(rt->AnchoredPosition() + Engine::Vector2(step, 0));
          CanvasLayout::Run();
        }
        labelsMoved += std::chrono::duration<double>(Clock::now() - start).count();
        elementsLabelsMoved = CanvasLayout::ElementsLaidOut();
        start = Clock::now();
        for (int i = 0; i < kPassesPerRound; ++i)
          CanvasLayout::Run();
        quiet += std::chrono::duration<double>(Clock::now() - start).count();
        elementsQuiet = CanvasLayout::ElementsLaidOut();
      }
    });
  }
  if (!played) {
    state.SkipWithError("stage 10 was not under way at frame 600");
    return;
  }
  const double passes = static_cast<double>(kRounds) * kPassesPerRound *
                        static_cast<double>(state.iterations());
  state.counters["everything_us"] = 1e6 * everything / passes;
  state.counters["labels_moved_us"] = 1e6 * labelsMoved / passes;
  state.counters["quiet_us"] = 1e6 * quiet / passes;
  state.counters["everything_per_labels_moved"] = everything / labelsMoved;
  state.counters["everything_per_quiet"] = everything / quiet;
  state.counters["elements"] = elementsEverything;
  state.counters["elements_labels_moved"] = elementsLabelsMoved;
  state.counters["elements_quiet"] = elementsQuiet;
  state.counters["labels"] = static_cast<double>(labels);
  // A pass after nothing changed must lay out nothing.
  Bench::CheckGoal(state, elementsQuiet == 0, "a layout pass after nothing changed lays out nothing");
}
RUNNER_BENCHMARK(BM_StageLayoutPass)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
