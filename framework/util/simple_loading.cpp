/*
 * Static front of the loading view. Each show or hide request runs Init, which loads the settings
 * and makes the view where they are still missing, and then forwards to the view. The view is held
 * by a weak handle, so after its object is destroyed the next request makes a new one.
 */
#include "framework/util/simple_loading.h"

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/type_registry.h"
#include "framework/util/object_util.h"

namespace Quillfen::Util {

ENGINE_REGISTER_COMPONENT(SimpleLoadingTestMain);

std::string SimpleLoading::SettingsPath() {
  return std::string(FOLDER_SETTINGS) + "/" + std::string(FILE_SETTINGS);
}

// The settings come first because InitView hands them to the new view.
void SimpleLoading::Init() {
  InitSettings();
  InitView();
}

// _settings is also filled by the defaults, so a separate flag tells whether the file was found;
// while it is false each Init tries again and logs again. A view that already exists keeps the
// settings it was given.
void SimpleLoading::InitSettings() {
  if (_settingsLoaded) return;
  if (auto loaded = Engine::Resources::Load<SimpleLoadingSettings>(SettingsPath())) {
    _settings = std::move(loaded);
    _settingsLoaded = true;
    return;
  }
  // Every default applies until a later call finds the file.
  if (!_settings) _settings = std::make_shared<const SimpleLoadingSettings>();
  Engine::Debug::LogError("[SimpleLoading.InitSettings] 셋팅 파일을 로드하지 못했습니다.");
}

void SimpleLoading::InitView() {
  if (_view) return;
  const std::shared_ptr<const Engine::Template> origin = Engine::Template::Load(VIEW_PATH);
  if (!origin) {
    Engine::Debug::LogError("[SimpleLoading.InitView] 뷰 프리팹을 로드하지 못했습니다.");
    return;
  }
  SimpleLoadingView* view = ObjectUtil::Instantiate<SimpleLoadingView>(origin.get(), nullptr);
  if (!view) {
    Engine::Debug::LogError("[SimpleLoading.InitView] 뷰 생성에 실패했습니다.");
    return;
  }
  Engine::DontDestroyOnLoad(view->GetGameObject());
  _view = view;
  view->Init(_settings);
}

// Does not run Init: without a view the answer is false and nothing gets loaded.
bool SimpleLoading::IsVisibleFullOfScreen() {
  const SimpleLoadingView* view = _view.Get();
  return view && view->IsVisibleFullOfScreen();
}

bool SimpleLoading::IsVisiblePartsOfScreen() {
  const SimpleLoadingView* view = _view.Get();
  return view && view->IsVisiblePartsOfScreen();
}

void SimpleLoading::ShowFullOfScreen(SimpleLoadingView::Callback doneCallback) {
  Init();
  // The callback is moved only in this branch, so the other one can still call it.
  if (SimpleLoadingView* view = _view.Get()) {
    view->ShowFullOfScreen(std::move(doneCallback));
  } else if (doneCallback) {
    doneCallback();
  }
}

void SimpleLoading::HideFullOfScreen(SimpleLoadingView::Callback doneCallback) {
  Init();
  if (SimpleLoadingView* view = _view.Get()) {
    view->HideFullOfScreen(std::move(doneCallback));
  } else if (doneCallback) {
    doneCallback();
  }
}

void SimpleLoading::ShowPartsOfScreen() {
  Init();
  if (SimpleLoadingView* view = _view.Get()) view->ShowPartsOfScreen();
}

void SimpleLoading::HidePartsOfScreen() {
  Init();
  if (SimpleLoadingView* view = _view.Get()) view->HidePartsOfScreen();
}

// The next request loads the settings afresh and makes another view, even if the old view's object
// is still in the scene.
void SimpleLoading::Reset() {
  _settings.reset();
  _settingsLoaded = false;
  _view.Reset();
}

}  // namespace Quillfen::Util
