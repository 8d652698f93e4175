/*
 * Measures the frame rate once per update and shows it as three on-screen labels. The static
 * functions and the component share a single state: Init stores the settings there, the component
 * copies what it needs in Configure, and Update writes the rates back for Draw and the getters.
 * With averaging on, each rate also enters a ring buffer, and listeners hear nothing until that
 * buffer has filled once.
 */
#include "framework/util/frame_helper.h"

#include <fmt/format.h>

#include <cfenv>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/render/gui.h"
#include "engine/render/screen.h"

namespace Quillfen::Util {

FrameHelper::State FrameHelper::_state;

void FrameHelper::Init(bool useAvg, int avgCount) {
  // Compared before the settings are overwritten, so repeating Init with the same values keeps the
  // running average.
  const bool changed = useAvg != _state.useAvg || avgCount != _state.avgCount;
  _state.useAvg = useAvg;
  _state.avgCount = avgCount;
  if (Comp_* comp = _state.comp.Get()) {
    if (changed) comp->Configure();
    return;
  }
  Engine::GameObject* go = Engine::GameObject::Create("[FrameHelper]");
  if (!go) {
    Engine::Debug::LogError("[FrameHelper.Init] 프레임 헬퍼 오브젝트를 생성하지 못했습니다.");
    return;
  }
  Engine::DontDestroyOnLoad(go);
  _state.comp = go->AddComponent<Comp_>();
  if (!_state.comp)
    Engine::Debug::LogError("[FrameHelper.Init] 프레임 헬퍼 컴포넌트를 생성하지 못했습니다.");
}

void FrameHelper::Clear() {
  _state.fps = 0;
  _state.maxFps = 0;
  _state.minFps = 300;
}

void FrameHelper::Reset() {
  // Must precede the state's replacement, which drops the only reference held here to the
  // component. Listeners go too, and ids start again at 1.
  if (Comp_* comp = _state.comp.Get()) Engine::DestroyImmediate(comp->GetGameObject());
  _state = State{};
}

int FrameHelper::AddOnChangeFrameListener(OnChangeFrameAction listener) {
  // An empty listener still uses up an id but is not stored, so RaiseChange never calls an empty
  // function.
  const int id = _state.nextListenerId++;
  if (listener) _state.listeners.push_back({id, std::move(listener)});
  return id;
}

void FrameHelper::RemoveOnChangeFrameListener(int id) {
  std::erase_if(_state.listeners, [id](const Listener& l) { return l.id == id; });
}

void FrameHelper::RemoveallOnChangeFrameListeners() { _state.listeners.clear(); }

void FrameHelper::RaiseChange(float avg) {
  // A copy: a listener may add or remove listeners.
  const std::vector<Listener> listeners = _state.listeners;
  // A listener removed during this round is still called in it; one added waits for the next.
  for (const Listener& l : listeners) l.action(avg);
}

std::string FrameHelper::FormatLabel(std::string_view format, float value) {
  // nearbyint rounds halves to even in the default rounding mode.
  const double rounded = std::nearbyint(static_cast<double>(value) * 10.0) / 10.0;
  return fmt::format(fmt::runtime(format), rounded);
}

// ---- the component ----

void FrameHelper::Comp_::Awake() {
  Engine::GUI::AddOnGUI(*this, [this] { Draw(); });
}

void FrameHelper::Comp_::Start() { Configure(); }

void FrameHelper::Comp_::Configure() {
  // A count of zero or less turns averaging off, so Update never divides by an empty buffer.
  _useAvg = _state.useAvg && _state.avgCount > 0;
  _avgFpsList.assign(_useAvg ? static_cast<std::size_t>(_state.avgCount) : 0, 0.0f);
  _avgIndex = 0;
  _sumFps = 0;
  _state.validAvgFps = false;
}

void FrameHelper::Comp_::Update() {
  _temp = static_cast<float>(Engine::Time::UnscaledDeltaTime());
  if (!(_temp > 0)) return;  // no time passed: no rate to measure
  const float fps = 1.0f / _temp;
  _state.fps = fps;
  if (fps > _state.maxFps) _state.maxFps = fps;
  if (fps < _state.minFps) _state.minFps = fps;
  if (!_useAvg || _avgFpsList.empty()) return;

  const std::size_t length = _avgFpsList.size();
  // The new rate replaces the oldest in the sum. Slots start at 0, so with 10 slots at a steady 60
  // the average climbs 6, 12, 18 up to 60.
  _sumFps += static_cast<double>(fps) - _avgFpsList[static_cast<std::size_t>(_avgIndex)];
  _avgFpsList[static_cast<std::size_t>(_avgIndex)] = fps;
  if (++_avgIndex >= static_cast<int>(length)) {
    _avgIndex = 0;
    // Summed afresh once per round, so the running sum never drifts.
    _sumFps = 0;
    for (const float v : _avgFpsList) _sumFps += v;
  }
  _state.avgFps = static_cast<float>(_sumFps / static_cast<double>(length));
  // Index 0 here means the buffer has just wrapped, so every slot holds a measured rate.
  if (_avgIndex == 0 && !_state.validAvgFps) {
    // The warm-up frames do not count towards the extremes.
    FrameHelper::Clear();
    _state.validAvgFps = true;
    _state.oldAvgFps = _state.avgFps;
  }
  // Compared with the last reported average, not the previous frame's, so slow drift counts: from
  // 60, 60.6 is silent and 61.1 is reported.
  if (_state.validAvgFps && std::fabs(_state.avgFps - _state.oldAvgFps) >= 1.0f) {
    _state.oldAvgFps = _state.avgFps;
    RaiseChange(_state.avgFps);
  }
}

void FrameHelper::Comp_::Draw() const {
  if (!_state.visible) return;
  const float w = static_cast<float>(Engine::Screen::Width());
  const float h = static_cast<float>(Engine::Screen::Height());
  const Engine::Rect safe = Engine::Screen::SafeArea();
  // The safe area is measured from the bottom, the labels from the top: height 2400 with a safe
  // area from 100 to 2300 gives an inset of 100.
  float top = safe.height != h ? h - (safe.y + safe.height) : 0;
  top += 15;
  Engine::GUIStyle style;
  style.alignment = Engine::TextAnchor::UpperLeft;
  style.fontSize = 30;
  style.wordWrap = false;  // the rectangles are narrower than the texts
  const float labelW = 0.1f * w, labelH = 0.02f * h, step = 0.0225f * h;
  if (_useAvg) {
    style.textColor = {1, 0.92156863f, 0.015686275f, 1};  // yellow
    Engine::GUI::Label({15, top, labelW, labelH}, FormatLabel("{0} FPS (AVG)", _state.avgFps),
                       style);
  } else {
    style.textColor = Engine::Color::Black();
    Engine::GUI::Label({15, top, labelW, labelH}, FormatLabel("{0} FPS", _state.fps), style);
  }
  style.textColor = {1, 0, 0, 1};
  Engine::GUI::Label({15, top + step, labelW, labelH}, FormatLabel("{0} FPS (MIN)", _state.minFps),
                     style);
  style.textColor = {0, 1, 0, 1};
  Engine::GUI::Label({15, top + 2 * step, labelW, labelH},
                     FormatLabel("{0} FPS (MAX)", _state.maxFps), style);
}

}  // namespace Quillfen::Util

ENGINE_REGISTER_COMPONENT(Quillfen::Util::FrameHelper::Comp_);
