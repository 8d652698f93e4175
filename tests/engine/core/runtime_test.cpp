// The frame loop and the lifecycle of objects and components.

#include "engine/core/runtime.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/paths.h"
#include "engine/core/routine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "tests/support/engine_fixture.h"

namespace {

using Engine::Component;
using Engine::GameObject;
using Engine::Ref;
using Engine::Routine;
using Engine::Runtime;
using ::testing::ElementsAre;

std::vector<std::string> events;

struct Recorder : Component {
  Recorder() = default;
  explicit Recorder(std::string t) : tag(std::move(t)) {}
  std::string tag = "r";
  bool recordFixed = false;  // most tests do not care how many fixed steps a frame has
  void Awake() override { events.push_back(tag + ".Awake"); }
  void OnEnable() override { events.push_back(tag + ".OnEnable"); }
  void Start() override { events.push_back(tag + ".Start"); }
  void FixedUpdate() override {
    if (recordFixed) events.push_back(tag + ".FixedUpdate");
  }
  void Update() override { events.push_back(tag + ".Update"); }
  void LateUpdate() override { events.push_back(tag + ".LateUpdate"); }
  void OnDisable() override { events.push_back(tag + ".OnDisable"); }
  void OnDestroy() override { events.push_back(tag + ".OnDestroy"); }
};

struct SystemRecorder : Engine::RuntimeSystem {
  void FixedStep() override { events.push_back("physics"); }
  void PollInput() override { events.push_back("input"); }
  void Draw() override { events.push_back("draw"); }
};

// Waits on each token once and notes where it was resumed.
struct Waiter : Component {
  Routine Co_Next() {
    for (;;) {
      co_await Engine::NextFrame{};
      events.push_back("next-frame");
    }
  }
  Routine Co_End() {
    for (;;) {
      co_await Engine::WaitForEndOfFrame{};
      events.push_back("end-of-frame");
    }
  }
  Routine Co_Fixed() {
    for (;;) {
      co_await Engine::WaitForFixedUpdate{};
      events.push_back("after-physics");
    }
  }
};

class RuntimeTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    events.clear();
  }
  void TearDown() override {
    Runtime::RemoveSystem(&system);
    EngineTest::TearDown();
  }
  SystemRecorder system;
};

// Services join on first use, and a first use can come from inside another system's
// step (a contact in the physics step plays the first sound): each joiner is stepped
// from the next phase on and the walk survives the list growing under it.
struct StartingSystem : Engine::RuntimeSystem {
  std::vector<std::unique_ptr<SystemRecorder>> joined;
  void FixedStep() override {
    events.push_back("starter");
    if (!joined.empty()) return;
    for (int i = 0; i < 16; ++i) {  // enough to make the list grow
      joined.push_back(std::make_unique<SystemRecorder>());
      Runtime::AddSystem(joined.back().get());
    }
  }
};

TEST_F(RuntimeTest, SystemsJoiningDuringAStepAreSteppedWithoutBreakingTheWalk) {
  StartingSystem starter;
  Runtime::AddSystem(&starter);
  Frames(2);  // the first fixed step falls in the second frame
  for (const auto& s : starter.joined)
    Runtime::RemoveSystem(s.get());
  Runtime::RemoveSystem(&starter);
  ASSERT_EQ(starter.joined.size(), 16u);
  // One fixed step: the starter, then every joiner's physics step behind it; then each
  // joiner reads input and draws.
  EXPECT_EQ(std::count(events.begin(), events.end(), "physics"), 16);
  EXPECT_EQ(std::count(events.begin(), events.end(), "input"), 16);
  EXPECT_EQ(std::count(events.begin(), events.end(), "draw"), 16);
}

TEST_F(RuntimeTest, FrameRunsItsPhasesInOrder) {
  Runtime::AddSystem(&system);
  GameObject* go = GameObject::Create("A");
  go->AddComponent<Recorder>()->recordFixed = true;
  auto* waiter = go->AddComponent<Waiter>();
  waiter->StartCoroutine(waiter->Co_Next());
  waiter->StartCoroutine(waiter->Co_End());
  waiter->StartCoroutine(waiter->Co_Fixed());
  Frames(1);  // t = 1/60: no fixed step yet
  events.clear();
  Frames(1);  // t = 2/60: one fixed step at 0.02
  EXPECT_THAT(events, ElementsAre("r.FixedUpdate", "physics", "after-physics", "input", "r.Update",
                                  "next-frame", "r.LateUpdate", "draw", "end-of-frame"));
}

TEST_F(RuntimeTest, FixedStepsFollowGameTime) {
  GameObject::Create("A")->AddComponent<Recorder>()->recordFixed = true;
  Frames(60);  // one second of 1/60 frames
  const auto fixed = std::count(events.begin(), events.end(), "r.FixedUpdate");
  EXPECT_EQ(fixed, 50);  // 1 s / 0.02 s
  EXPECT_NEAR(Engine::Time::GetTime(), 1.0, 1e-9);
  EXPECT_EQ(Engine::Time::FrameCount(), 60);

  events.clear();
  Engine::Time::SetTimeScale(0);
  Frames(10);
  EXPECT_EQ(std::count(events.begin(), events.end(), "r.FixedUpdate"), 0);
  EXPECT_EQ(std::count(events.begin(), events.end(), "r.Update"), 10);
  EXPECT_NEAR(Engine::Time::GetTime(), 1.0, 1e-9);
  EXPECT_NEAR(Engine::Time::UnscaledTime(), 1.0 + 10.0 / 60.0, 1e-9);
}

TEST_F(RuntimeTest, LifecycleOfAComponent) {
  GameObject* go = GameObject::Create("A");
  auto* r = go->AddComponent<Recorder>();
  EXPECT_THAT(events, ElementsAre("r.Awake", "r.OnEnable"));  // at once, not next frame
  events.clear();
  Frames(1);
  EXPECT_THAT(events, ElementsAre("r.Start", "r.Update", "r.LateUpdate"));

  events.clear();
  r->SetEnabled(false);
  Frames(1);
  r->SetEnabled(true);
  EXPECT_THAT(events, ElementsAre("r.OnDisable", "r.OnEnable"));

  events.clear();
  go->SetActive(false);
  Frames(1);
  go->SetActive(true);
  EXPECT_THAT(events, ElementsAre("r.OnDisable", "r.OnEnable"));
}

TEST_F(RuntimeTest, InactiveObjectWakesWhenActivated) {
  GameObject* parent = GameObject::Create("Parent");
  parent->SetActive(false);
  GameObject* child = GameObject::Create("Child", parent->GetTransform());
  child->AddComponent<Recorder>();
  Frames(2);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(child->ActiveInHierarchy());
  EXPECT_TRUE(child->ActiveSelf());

  parent->SetActive(true);
  Frames(1);
  EXPECT_THAT(events, ElementsAre("r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"));
}

TEST_F(RuntimeTest, DisabledComponentStartsOnlyWhenEnabled) {
  GameObject* go = GameObject::Create("A");
  auto* r = go->AddComponent<Recorder>();
  r->SetEnabled(false);
  Frames(2);
  EXPECT_THAT(events, ElementsAre("r.Awake", "r.OnEnable", "r.OnDisable"));
  events.clear();
  r->SetEnabled(true);
  Frames(1);
  EXPECT_THAT(events, ElementsAre("r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"));
}

// An object put away and used again (a pool's) either carries on where it was, or,
// renewed, starts again as a copy made at that moment would: Start once more, and its
// place in the update pass behind what was made after it first, a child after its
// parent.
TEST_F(RuntimeTest, ARenewedObjectStartsAgainBehindWhatWasMadeSince) {
  struct Case {
    bool renew;
    std::vector<std::string> frame;  // the frame after it is active again
  };
  const Case cases[] = {
      // Carrying on: the child's component keeps its place before its parent's (it was
      // added first) and before the later object's.
      {false, {"a.OnEnable", "child.OnEnable", "child.Update", "a.Update", "b.Update"}},
      {true, {"a.OnEnable", "child.OnEnable", "a.Start", "child.Start", "b.Update", "a.Update",
              "child.Update"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.renew ? "renewed" : "not renewed");
    GameObject* a = GameObject::Create("A");
    GameObject* child = GameObject::Create("Child", a->GetTransform());
    child->AddComponent<Recorder>("child");
    a->AddComponent<Recorder>("a");
    Frames(1);
    GameObject* b = GameObject::Create("B");
    b->AddComponent<Recorder>("b");
    Frames(1);
    a->SetActive(false);
    if (c.renew) Runtime::Renew(*a);
    events.clear();
    a->SetActive(true);
    Frames(1);
    std::erase_if(events, [](const std::string& e) { return e.ends_with("LateUpdate"); });
    EXPECT_EQ(events, c.frame);
    Engine::DestroyImmediate(a);
    Engine::DestroyImmediate(b);
  }
}

// Destroys a target during its Update and checks that it is still there until the
// frame ends.
struct Destroyer : Component {
  Ref<GameObject> target;
  bool sawTargetAfterDestroy = false;
  void Update() override {
    if (GameObject* t = target.Get()) {
      Engine::Destroy(t);
      sawTargetAfterDestroy = target.Get() != nullptr;
    }
  }
};

TEST_F(RuntimeTest, DestructionWaitsForTheEndOfTheFrame) {
  GameObject* victim = GameObject::Create("Victim");
  auto* r = victim->AddComponent<Recorder>();
  GameObject* child = GameObject::Create("Child", victim->GetTransform());
  child->AddComponent<Recorder>("c");
  auto* d = GameObject::Create("Killer")->AddComponent<Destroyer>();
  d->target = victim;
  const Ref<Recorder> recorder = r;
  const Ref<GameObject> childRef = child;
  events.clear();

  Frames(1);
  EXPECT_TRUE(d->sawTargetAfterDestroy);
  EXPECT_FALSE(recorder);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(d->target);
  // The victim still ran its whole frame, then went with its child.
  EXPECT_THAT(events, ElementsAre("r.Start", "c.Start", "r.Update", "c.Update", "r.LateUpdate",
                                  "c.LateUpdate", "r.OnDisable", "r.OnDestroy", "c.OnDisable",
                                  "c.OnDestroy"));
}

TEST_F(RuntimeTest, DestroyingAComponentLeavesItsObject) {
  GameObject* go = GameObject::Create("A");
  auto* r = go->AddComponent<Recorder>();
  Engine::Destroy(r);
  EXPECT_EQ(go->GetComponent<Recorder>(), r);
  Frames(1);
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  EXPECT_TRUE(Ref<GameObject>(go));
}

TEST_F(RuntimeTest, DelayedAndImmediateDestruction) {
  const Ref<GameObject> later = GameObject::Create("Later");
  const Ref<GameObject> now = GameObject::Create("Now");
  Engine::Destroy(later.Get(), 0.5);
  Engine::DestroyImmediate(now.Get());
  EXPECT_FALSE(now);
  Frames(29);  // t = 29/60 < 0.5
  EXPECT_TRUE(later);
  Frames(1);
  EXPECT_FALSE(later);
}

TEST_F(RuntimeTest, HandlesOfDestroyedObjectsStayEmptyWhenTheSlotIsReused) {
  GameObject* first = GameObject::Create("First");
  const Ref<GameObject> stale = first;
  const Ref<Engine::Transform> staleTransform = first->GetTransform();
  Engine::DestroyImmediate(first);
  GameObject* second = GameObject::Create("Second");  // may take the same slot
  EXPECT_FALSE(stale);
  EXPECT_FALSE(staleTransform);
  EXPECT_EQ(stale.Get(), nullptr);
  EXPECT_TRUE(Ref<GameObject>(second));
  EXPECT_FALSE(stale == Ref<GameObject>(second));
}

TEST_F(RuntimeTest, ComponentAddedDuringUpdateStartsNextFrame) {
  struct Spawner : Component {
    bool done = false;
    void Update() override {
      if (done) return;
      done = true;
      GetGameObject()->AddComponent<Recorder>("new");
    }
  };
  GameObject::Create("A")->AddComponent<Spawner>();
  Frames(1);
  EXPECT_THAT(events, ElementsAre("new.Awake", "new.OnEnable"));
  events.clear();
  Frames(1);
  EXPECT_THAT(events, ElementsAre("new.Start", "new.Update", "new.LateUpdate"));
}

// What one component does to the others while the Update pass is under way: the pass
// keeps its place, calls a component re-enabled after its place once and in order, and
// never calls one disabled, destroyed or re-enabled behind it.
TEST_F(RuntimeTest, TheUpdatePassFollowsWhatEarlierComponentsDoToLaterOnes) {
  struct Ticker : Component {
    std::string tag;
    void Update() override { events.push_back(tag); }
  };
  struct Director : Component {
    std::vector<Ticker*> t;
    bool armed = false;
    void Update() override {
      events.push_back("director");
      if (!std::exchange(armed, false)) return;
      t[0]->SetEnabled(true);   // behind the director: waits for the next pass
      t[2]->SetEnabled(false);  // ahead: not called
      t[3]->SetEnabled(true);   // ahead, disabled before the pass: called in its place
      Engine::DestroyImmediate(t[4]);  // ahead: never called
      t[5]->GetGameObject()->SetActive(false);
      t[5]->GetGameObject()->SetActive(true);  // away and back in the pass: called once
    }
  };
  std::vector<Ticker*> tickers;
  auto* go = GameObject::Create("G");
  const auto add = [&](const std::string& tag) {
    auto* child = GameObject::Create(tag, go->GetTransform());
    auto* t = child->AddComponent<Ticker>();
    t->tag = tag;
    tickers.push_back(t);
  };
  add("t0");
  auto* director = go->AddComponent<Director>();
  for (const char* tag : {"t1", "t2", "t3", "t4", "t5", "t6"})
    add(tag);
  director->t = tickers;
  Frames(1);  // every Start runs
  director->armed = true;
  tickers[0]->SetEnabled(false);
  tickers[2]->SetEnabled(true);
  tickers[3]->SetEnabled(false);
  events.clear();
  // The director's pass: t0 was disabled before it, t3 before the pass.
  Frames(1);
  EXPECT_THAT(events, ElementsAre("director", "t1", "t3", "t5", "t6"));
  events.clear();
  Frames(1);
  EXPECT_THAT(events, ElementsAre("t0", "director", "t1", "t3", "t5", "t6"));
}

TEST_F(RuntimeTest, PersistentObjectsSurviveSceneLoads) {
  Engine::SceneManager::SetBuildScenes({"Empty"});
  Engine::Paths::SetAssetRoot(RUNNER_ASSET_DIR "/../tests/data/assets");
  GameObject* keep = GameObject::Create("Keep");
  Engine::DontDestroyOnLoad(keep);
  const Ref<GameObject> keepRef = keep;
  const Ref<GameObject> dropRef = GameObject::Create("Drop");
  ASSERT_TRUE(Engine::SceneManager::LoadScene("Empty"));
  EXPECT_TRUE(dropRef);  // the load waits for the end of the frame
  Frames(1);
  EXPECT_TRUE(keepRef);
  EXPECT_FALSE(dropRef);
  EXPECT_EQ(Engine::SceneManager::ActiveScene()->Name(), "Empty");
  Engine::Paths::SetAssetRoot({});
}

}  // namespace
