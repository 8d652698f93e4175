#pragma once
// The loading view from anywhere, by one static call:
//
//   SimpleLoading::ShowFullOfScreen([] { /* the screen is covered: swap what is behind */ });
//   SimpleLoading::HideFullOfScreen(nullptr);
//   SimpleLoading::ShowPartsOfScreen();   // a dim with a turning icon while waiting
//
// The first call loads the settings ("Quillfen/SimpleLoadingSettings") and copies the
// view template ("SimpleLoadingView"), which then survives scene changes. Without a view
// every request does nothing but still calls its callback, at once.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "framework/util/simple_loading_view.h"

namespace Quillfen::Util {

class SimpleLoading {
 public:
  static constexpr std::string_view FOLDER_SETTINGS = "Quillfen";
  static constexpr std::string_view FILE_SETTINGS = "SimpleLoadingSettings";
  static constexpr std::string_view VIEW_PATH = "SimpleLoadingView";

  SimpleLoading() = delete;

  static std::string SettingsPath();
  static bool IsVisibleFullOfScreen();
  static bool IsVisiblePartsOfScreen();
  static void ShowFullOfScreen(SimpleLoadingView::Callback doneCallback);
  static void HideFullOfScreen(SimpleLoadingView::Callback doneCallback);
  static void ShowPartsOfScreen();
  static void HidePartsOfScreen();
  // Loads the settings and makes the view, each unless it is already there.
  static void Init();
  // The view in use, or null.
  static SimpleLoadingView* View() { return _view.Get(); }
  // Forgets the settings and the view (tests, asset reloads); the view's object stays.
  static void Reset();

 private:
  static void InitSettings();
  static void InitView();

  static inline std::shared_ptr<const SimpleLoadingSettings> _settings;
  static inline bool _settingsLoaded = false;
  static inline Engine::Ref<SimpleLoadingView> _view;
};

// A scene to look at the loading view in; it does nothing by itself.
class SimpleLoadingTestMain : public Engine::Component {
 public:
  void Update() override {}
};

}  // namespace Quillfen::Util
