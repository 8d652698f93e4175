#pragma once
// A developer's frame-rate monitor: the rate of the last frame, the lowest and highest
// seen, and optionally a moving average over the last frames, whose moves by a whole
// frame per second or more are told to listeners. Drawn in the top-left corner, below
// the safe area's top inset, while Visible. A static facade over a small component on
// a persistent object named "[FrameHelper]", made by the first Init.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace Quillfen::Util {

class FrameHelper {
 public:
  using OnChangeFrameAction = std::function<void(float)>;

  // The measuring component.
  class Comp_ : public Engine::Component {
   public:
    void Awake() override;
    void Start() override;
    void Update() override;
    // Rebuilds the ring buffer for the current settings (start, and a later Init that
    // changes them).
    void Configure();

   private:
    void Draw() const;
    float _temp = 0;       // duration of the last frame in seconds
    bool _useAvg = false;  // averaging was on when last configured
    std::vector<float> _avgFpsList;
    int _avgIndex = 0;
    double _sumFps = 0;  // the buffer's sum, summed afresh at every wrap
  };

  FrameHelper() = delete;

  // Stores the settings and, the first time, makes the monitor. A later call that
  // changes the settings rebuilds the running monitor's average.
  static void Init(bool useAvg = false, int avgCount = 10);
  // FPS and MaxFPS to 0, MinFPS to 300.
  static void Clear();
  // Back to the state before any Init, destroying the monitor (tests).
  static void Reset();

  // Listeners of the average's change; Add returns an id for Remove.
  static int AddOnChangeFrameListener(OnChangeFrameAction listener);
  static void RemoveOnChangeFrameListener(int id);
  static void RemoveallOnChangeFrameListeners();

  static bool Visible() { return _state.visible; }
  static void SetVisible(bool visible) { _state.visible = visible; }
  static float FPS() { return _state.fps; }
  static void SetFPS(float v) { _state.fps = v; }
  static float MinFPS() { return _state.minFps; }
  static void SetMinFPS(float v) { _state.minFps = v; }
  static float MaxFPS() { return _state.maxFps; }
  static void SetMaxFPS(float v) { _state.maxFps = v; }
  static float OldAvgFPS() { return _state.oldAvgFps; }
  static void SetOldAvgFPS(float v) { _state.oldAvgFps = v; }
  static float AvgFPS() { return _state.avgFps; }
  static void SetAvgFPS(float v) { _state.avgFps = v; }
  static bool ValidAvgFPS() { return _state.validAvgFps; }
  static void SetValidAvgFPS(bool v) { _state.validAvgFps = v; }

  // The label texts as drawn: the value rounded to one decimal place, halves to even.
  static std::string FormatLabel(std::string_view format, float value);

 private:
  struct Listener {
    int id;
    OnChangeFrameAction action;
  };
  struct State {
    Engine::Ref<Comp_> comp;
    bool useAvg = false;
    int avgCount = 0;
    std::vector<Listener> listeners;
    int nextListenerId = 1;
    bool visible = false;
    float fps = 0;
    float minFps = 3.4028235e38f;  // the largest finite float
    float maxFps = 0;
    float oldAvgFps = 0;
    float avgFps = 0;
    bool validAvgFps = false;
  };
  static void RaiseChange(float avg);

  static State _state;
};

}  // namespace Quillfen::Util
