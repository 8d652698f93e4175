// The keyed state machine: hook order on transitions, Init and Release, failures, and the
// routine helpers that states use.

#include "framework/util/statemachine/simple_state_machine.h"

#include <gmock/gmock.h>

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/enum_names.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/runtime.h"
#include "framework/util/statemachine/simple_state.h"
#include "framework/util/statemachine/state_set.h"
#include "tests/support/engine_fixture.h"

namespace FsmTest {
// A is zero and so equals a value-initialised key. That is why A appears as the current or
// previous key in the journals below even when state A has not run. Missing has a name but no
// state in the fixture's set.
enum class Key { A, B, C, Missing };
}  // namespace FsmTest

ENGINE_ENUM_NAMES(FsmTest::Key, "A", "B", "C", "Missing");

namespace Quillfen::Util::SimpleFSM {
namespace {

using FsmTest::Key;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::string Text(Key key) {
  return Engine::EnumName(key);
}
std::string Text(int key) {
  return std::to_string(key);
}
std::string Text(const std::string& key) {
  // The quotes keep an empty key visible in a journal line, as in pre=''.
  return "'" + key + "'";
}
// The pointer form of any_cast gives null on a type mismatch instead of throwing. Tests must wrap
// their text in std::string: a bare literal would be stored as const char* and come out as "?".
std::string Text(const std::any& param) {
  if (!param.has_value()) return "-";
  if (const auto* s = std::any_cast<std::string>(&param)) return *s;
  return "?";
}

// A state that writes every hook call to a shared journal, with the machine's current key
// at the time of the call, and exposes the helpers meant for derived states.
template <class TKey>
class JournalState : public SimpleState<TKey> {
 public:
  using Machine = SimpleStateMachine<TKey>;

  // The journal is held by reference and the machine by plain pointer, so both must outlive every
  // hook call. Without a machine the lines carry no cur= part.
  JournalState(TKey key, std::vector<std::string>& journal, const Machine* machine = nullptr)
      : _key(key), _journal(journal), _machine(machine) {}

  TKey StateKey() const override { return _key; }

  std::function<void(JournalState&)> onStart;  // runs at the end of Start_

  using SimpleState<TKey>::StartCoroutine;
  using SimpleState<TKey>::SwapCoroutine;
  using SimpleState<TKey>::StopCoroutine;
  using SimpleState<TKey>::ReleaseCoroutine;
  using SimpleState<TKey>::ChangeState;

 protected:
  void Init_(const std::any& initParam) override { Write("Init " + Text(initParam)); }
  void Release_() override { Write("Release"); }
  void Start_(TKey preStateKey, const std::any& startParam) override {
    Write("Start pre=" + Text(preStateKey) + " param=" + Text(startParam));
    // Runs after the line is written, so whatever a nested change journals comes after this
    // state's own Start line.
    if (onStart) onStart(*this);
  }
  void Finish_(TKey nextStateKey) override { Write("Finish next=" + Text(nextStateKey)); }
  void Update_() override { Write("Update"); }

 private:
  void Write(const std::string& what) {
    std::string line = Text(_key) + "." + what;
    // The key is read while the hook runs, which shows whether a hook comes before or after the
    // machine switches: "B.Finish next=C cur=B" is before, "C.Start pre=B param=p cur=C" is after.
    if (_machine) line += " cur=" + Text(_machine->CurrentStateKey());
    _journal.push_back(line);
  }

  TKey _key;
  std::vector<std::string>& _journal;
  const Machine* _machine;
};

using State = JournalState<Key>;
using Machine = SimpleStateMachine<Key>;

// Counts the requests that reach the machine through its virtual slot.
class CountingMachine : public Machine {
 public:
  // Notes the key before forwarding, so a request the machine turns down would be counted as well.
  void ChangeState(Key key, const std::any& param) override {
    requests.push_back(key);
    Machine::ChangeState(key, param);
  }
  std::vector<Key> requests;
};

// A component that only lends itself to the states' routines.
struct Owner : Engine::Component {};

// The part before the first co_await counts starts, the loop counts later frames. The loop has no
// end of its own, so a routine that is no longer running must have been stopped from outside. Both
// counters are used through pointers and must outlive the routine.
Engine::Routine Co_Ticks(int* firstSteps, int* ticks) {
  ++*firstSteps;
  for (;;) {
    co_await Engine::NextFrame{};
    ++*ticks;
  }
}

class SimpleStateMachineTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    owner = Engine::GameObject::Create("Owner")->AddComponent<Owner>();
    // The machine passed here serves the journal's cur= part alone. The link that ChangeState uses
    // is made by Init.
    a = std::make_shared<State>(Key::A, journal, &fsm);
    b = std::make_shared<State>(Key::B, journal, &fsm);
    c = std::make_shared<State>(Key::C, journal, &fsm);
    // Inserted out of key order: enumeration must follow insertion, not the keys.
    states = std::make_shared<StateSet<Key>>(StateSet<Key>{{Key::C, c}, {Key::A, a}, {Key::B, b}});
  }
  // Inits the machine and forgets what Init wrote.
  void InitAll() {
    fsm.Init(states, owner, std::string("fields"));
    journal.clear();
  }
  // Keeps the error texts in log order, so a test can check both the wording and that nothing else
  // went wrong.
  std::vector<std::string> Errors() const {
    std::vector<std::string> errors;
    for (const auto& m : logs)
      if (m.type == Engine::LogType::Error) errors.push_back(m.text);
    return errors;
  }

  // Declared ahead of the machine and the states, and therefore destroyed after them, because the
  // states write through a reference to it.
  std::vector<std::string> journal;
  Machine fsm;
  Owner* owner = nullptr;
  std::shared_ptr<State> a, b, c;
  std::shared_ptr<StateSet<Key>> states;
};

// ---- Init ----

TEST_F(SimpleStateMachineTest, InitReleasesThenInitialisesEveryStateInInsertionOrder) {
  fsm.Init(states, owner, std::string("fields"));
  EXPECT_TRUE(fsm.IsInited());
  EXPECT_EQ(fsm.CurrentState(), nullptr);
  EXPECT_EQ(fsm.CurrentStateKey(), Key::A);  // the default key
  // Each state is released and initialised before the next one is touched, rather than all
  // released first. The order C, A, B is that of insertion.
  EXPECT_THAT(journal,
              ElementsAre("C.Release cur=A", "C.Init fields cur=A", "A.Release cur=A",
                          "A.Init fields cur=A", "B.Release cur=A", "B.Init fields cur=A"));
  EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(SimpleStateMachineTest, InitTwiceReleasesAndEmptiesTheFirstSet) {
  InitAll();
  fsm.ChangeState(Key::A);
  auto d = std::make_shared<State>(Key::B, journal, &fsm);
  auto second = std::make_shared<StateSet<Key>>(StateSet<Key>{{Key::B, d}});
  journal.clear();

  // Of the two B.Release lines, the first is from the old b and the second from d, which is
  // released before its first Init like any new state. The empty braces give a parameter without a
  // value, journalled as "-".
  fsm.Init(second, owner, {});
  // The first set's states are released, none is finished, and the set itself is empty.
  EXPECT_THAT(journal, ElementsAre("C.Release cur=A", "A.Release cur=A", "B.Release cur=A",
                                   "B.Release cur=A", "B.Init - cur=A"));
  EXPECT_TRUE(states->Empty());
  EXPECT_EQ(second->Size(), 1u);
  EXPECT_TRUE(fsm.IsInited());

  fsm.ChangeState(Key::B);
  EXPECT_EQ(fsm.CurrentState(), d.get());
  fsm.ChangeState(Key::A);
  EXPECT_THAT(Errors(), ElementsAre("[SimpleFSM.SimpleStateMachine.ChangeState] 변경할 상태를 찾을 "
                                    "수 없습니다. 변경할 상태: A"));
}

TEST_F(SimpleStateMachineTest, InitWithTheSetItAlreadyHoldsEndsWithNoStates) {
  InitAll();
  // The old set is released and emptied before the new one is walked. Here both are the same
  // object, so three releases are followed by no Init, and the machine ends up initialised with
  // nothing to enter.
  fsm.Init(states, owner, {});
  EXPECT_TRUE(fsm.IsInited());
  EXPECT_TRUE(states->Empty());
  EXPECT_THAT(journal, ElementsAre("C.Release cur=A", "A.Release cur=A", "B.Release cur=A"));
  fsm.ChangeState(Key::A);
  EXPECT_THAT(Errors(), ElementsAre("[SimpleFSM.SimpleStateMachine.ChangeState] 변경할 상태를 찾을 "
                                    "수 없습니다. 변경할 상태: A"));
}

TEST_F(SimpleStateMachineTest, AnEmptySetInitialisesAMachineWithNoStates) {
  // An empty set is accepted without an error, unlike a null one, which leaves the machine
  // released.
  fsm.Init(std::make_shared<StateSet<Key>>(), owner, {});
  EXPECT_TRUE(fsm.IsInited());
  EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(SimpleStateMachineTest, EntryWithoutAStateIsSkippedAndCannotBeEntered) {
  states->Set(Key::B, nullptr);  // replaced in place
  InitAll();
  fsm.ChangeState(Key::A);
  // A key that is present without a state gets its own message, different from that of an unknown
  // key. The check comes before A is finished, so A stays current and the journal has no Finish
  // line.
  fsm.ChangeState(Key::B);
  EXPECT_EQ(fsm.CurrentState(), a.get());
  EXPECT_THAT(journal, ElementsAre("A.Start pre=A param=- cur=A"));
  EXPECT_THAT(Errors(), ElementsAre("[SimpleFSM.SimpleStateMachine.ChangeState] 변경할 상태가 "
                                    "정상이 아닙니다. 변경할 상태: B"));
}

// ---- transitions ----

TEST_F(SimpleStateMachineTest, FirstChangeOnlyStartsTheNewStateWithTheDefaultKey) {
  InitAll();
  // No state was current, so there is no Finish line. The previous key still has to hold something
  // and reads as the default, A, although A was not running.
  fsm.ChangeState(Key::B, std::string("go"));
  EXPECT_THAT(journal, ElementsAre("B.Start pre=A param=go cur=B"));
  EXPECT_EQ(fsm.CurrentState(), b.get());
  EXPECT_EQ(fsm.CurrentStateKey(), Key::B);
}

TEST_F(SimpleStateMachineTest, ChangeFinishesTheOldStateBeforeSwitchingAndStartingTheNew) {
  InitAll();
  fsm.ChangeState(Key::B);
  journal.clear();
  fsm.ChangeState(Key::C, std::string("p"));
  EXPECT_THAT(journal, ElementsAre("B.Finish next=C cur=B", "C.Start pre=B param=p cur=C"));
}

TEST_F(SimpleStateMachineTest, ChangeToTheCurrentKeyFinishesAndRestartsTheSameState) {
  InitAll();
  fsm.ChangeState(Key::C);
  journal.clear();
  // A change to the current key is not skipped: states may rely on it to restart with a new
  // parameter.
  fsm.ChangeState(Key::C, std::string("again"));
  EXPECT_THAT(journal, ElementsAre("C.Finish next=C cur=C", "C.Start pre=C param=again cur=C"));
  EXPECT_EQ(fsm.CurrentState(), c.get());
}

TEST_F(SimpleStateMachineTest, ChangeFromInsideStartRunsToItsEndBeforeTheOuterCallReturns) {
  InitAll();
  fsm.ChangeState(Key::C);
  // B moves on to A at once, and A to C: a chain of immediate transitions.
  b->onStart = [](State& s) { s.ChangeState(Key::A, std::string("from B")); };
  // The chain ends at C because c has no onStart.
  a->onStart = [](State& s) { s.ChangeState(Key::C); };
  journal.clear();

  // B is finished while its own Start is still on the call stack, and the same goes for A. When
  // the outer call returns the current state must be C, so a change must not write the current
  // state or key after starting a state, or it would put back an outdated one.
  fsm.ChangeState(Key::B);
  EXPECT_THAT(journal, ElementsAre("C.Finish next=B cur=C", "B.Start pre=C param=- cur=B",
                                   "B.Finish next=A cur=B", "A.Start pre=B param=from B cur=A",
                                   "A.Finish next=C cur=A", "C.Start pre=A param=- cur=C"));
  EXPECT_EQ(fsm.CurrentState(), c.get());
}

TEST_F(SimpleStateMachineTest, UpdateGoesToTheCurrentStateOnly) {
  InitAll();
  // With no current state this must simply do nothing. The journal is cleared afterwards, so the
  // line expected below comes from the second Update.
  fsm.Update();  // no current state yet
  fsm.ChangeState(Key::A);
  journal.clear();
  fsm.Update();
  EXPECT_THAT(journal, ElementsAre("A.Update cur=A"));
}

TEST_F(SimpleStateMachineTest, StateRequestsReachADerivedMachinesOverride) {
  CountingMachine counting;
  counting.Init(states, owner, {});
  // The empty parameter has to be written out, since default arguments follow the static type and
  // the override declares none.
  counting.ChangeState(Key::A, {});
  // The state holds the machine as its base type. The request must still pass through the
  // override, and once, hence a single B in the list.
  a->ChangeState(Key::B);
  EXPECT_THAT(counting.requests, ElementsAre(Key::A, Key::B));
  EXPECT_EQ(counting.CurrentState(), b.get());
}

// ---- Release ----

TEST_F(SimpleStateMachineTest, ReleaseReleasesEveryStateAndFinishesNone) {
  InitAll();
  fsm.ChangeState(Key::B);
  journal.clear();

  fsm.Release();
  // B was current, yet each line says cur=A: the key is already back at its default when the
  // states' Release hooks run.
  EXPECT_THAT(journal, ElementsAre("C.Release cur=A", "A.Release cur=A", "B.Release cur=A"));
  EXPECT_FALSE(fsm.IsInited());
  EXPECT_EQ(fsm.CurrentState(), nullptr);
  EXPECT_EQ(fsm.CurrentStateKey(), Key::A);
  EXPECT_TRUE(states->Empty());

  // A released state cannot change the machine, and says nothing about it.
  b->ChangeState(Key::C);
  EXPECT_EQ(fsm.CurrentState(), nullptr);
  EXPECT_THAT(Errors(), IsEmpty());
  // Asked directly, the released machine does log an error, in contrast to the silent request
  // through a state above.
  fsm.ChangeState(Key::C);
  EXPECT_THAT(Errors(), ElementsAre("[SimpleFSM.SimpleStateMachine.ChangeState] 사용할 상태가 "
                                    "하나도 없습니다."));
}

TEST_F(SimpleStateMachineTest, StatesOutlivingTheirMachineAskNobody) {
  auto machine = std::make_unique<CountingMachine>();
  machine->Init(states, owner, {});
  // The fixture still holds the states and their set, so only the machine goes away. The states'
  // journal pointer refers to fsm, which is alive, so lines they write meanwhile are fine.
  machine.reset();
  // Must not reach the destroyed machine (the sanitizer build sees any such call).
  a->ChangeState(Key::B);
  EXPECT_THAT(Errors(), IsEmpty());
}

// ---- failures ----

TEST_F(SimpleStateMachineTest, InitWithoutASetFailsAndLeavesTheMachineReleased) {
  InitAll();
  fsm.ChangeState(Key::A);
  journal.clear();

  fsm.Init(nullptr, owner, {});
  EXPECT_THAT(Errors(),
              ElementsAre("[SimpleFSM.SimpleStateMachine.Init] 사용할 상태가 하나도 없습니다."));
  EXPECT_FALSE(fsm.IsInited());
  EXPECT_EQ(fsm.CurrentState(), nullptr);
  // The running machine was released before the check.
  EXPECT_THAT(journal, ElementsAre("C.Release cur=A", "A.Release cur=A", "B.Release cur=A"));
}

TEST_F(SimpleStateMachineTest, InitWithoutALiveOwnerKeepsNothingAndInitialisesNoState) {
  auto* doomed = Engine::GameObject::Create("Doomed")->AddComponent<Owner>();
  const Engine::Ref<Engine::Component> owners[] = {nullptr, doomed};
  Engine::DestroyImmediate(doomed->GetGameObject());  // the second handle now reads empty
  // One handle was empty from the start, the other lost its target. Both must be refused alike,
  // before any state is touched.
  for (const auto& absent : owners) {
    logs.clear();
    fsm.Init(states, absent, {});
    EXPECT_THAT(Errors(),
                ElementsAre("[SimpleFSM.SimpleStateMachine.Init] coroutineOwner 가 "
                            "없습니다. 상태 내부에서 코루틴을 사용하지 못할 수 있습니다."));
    EXPECT_FALSE(fsm.IsInited());
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_EQ(states->Size(), 3u);  // not taken over, so not emptied
    fsm.ChangeState(Key::A);
    EXPECT_EQ(fsm.CurrentState(), nullptr);
  }
}

TEST_F(SimpleStateMachineTest, FailedChangesLeaveTheMachineAsItWas) {
  fsm.ChangeState(Key::A);  // before Init
  InitAll();
  fsm.ChangeState(Key::C);
  journal.clear();
  // The lookup fails before the current state is finished, so C keeps running and the journal
  // stays empty.
  fsm.ChangeState(Key::Missing);
  fsm.ChangeState(static_cast<Key>(9));  // no name: the number stands in
  EXPECT_THAT(
      Errors(),
      ElementsAre(
          "[SimpleFSM.SimpleStateMachine.ChangeState] 사용할 상태가 하나도 없습니다.",
          "[SimpleFSM.SimpleStateMachine.ChangeState] 변경할 상태를 찾을 수 없습니다. 변경할 "
          "상태: Missing",
          "[SimpleFSM.SimpleStateMachine.ChangeState] 변경할 상태를 찾을 수 없습니다. 변경할 "
          "상태: 9"));
  EXPECT_THAT(journal, IsEmpty());
  EXPECT_EQ(fsm.CurrentState(), c.get());
  EXPECT_TRUE(fsm.IsInited());
}

TEST_F(SimpleStateMachineTest, KeysThatAreNotEnumerationsNameThemselvesAndDefaultToEmpty) {
  std::vector<std::string> log;
  SimpleStateMachine<int> numbers;
  auto seven = std::make_shared<JournalState<int>>(7, log);
  // The default key is 0 for int and an empty string for words, which gives "pre=0" and "pre=''"
  // below. These states were given no machine to watch, so their lines lack the cur= part.
  numbers.Init(std::make_shared<StateSet<int>>(StateSet<int>{{7, seven}}), owner, {});
  numbers.ChangeState(7);
  numbers.ChangeState(8);

  SimpleStateMachine<std::string> words;
  auto run = std::make_shared<JournalState<std::string>>("run", log);
  words.Init(std::make_shared<StateSet<std::string>>(StateSet<std::string>{{"run", run}}), owner,
             {});
  words.ChangeState("run");
  words.ChangeState("jump");

  EXPECT_THAT(log, ElementsAre("7.Release", "7.Init -", "7.Start pre=0 param=-", "'run'.Release",
                               "'run'.Init -", "'run'.Start pre='' param=-"));
  EXPECT_THAT(Errors(), ElementsAre("[SimpleFSM.SimpleStateMachine.ChangeState] 변경할 상태를 찾을 "
                                    "수 없습니다. 변경할 상태: 8",
                                    "[SimpleFSM.SimpleStateMachine.ChangeState] 변경할 상태를 찾을 "
                                    "수 없습니다. 변경할 상태: jump"));
}

// ---- routines of states ----

TEST_F(SimpleStateMachineTest, RoutinesRunOnTheOwnerAndSwapStopAndReleaseTheirHandles) {
  InitAll();
  int firstSteps = 0, ticksA = 0, ticksB = 0;
  Engine::RoutineHandle handle = a->StartCoroutine(Co_Ticks(&firstSteps, &ticksA));
  EXPECT_EQ(firstSteps, 1);  // the first step ran inside the call
  ASSERT_TRUE(Engine::Routines::IsRunning(handle));

  // The swap overwrites handle, so a copy is needed to ask afterwards whether the old routine has
  // stopped.
  const Engine::RoutineHandle first = handle;
  a->SwapCoroutine(handle, Co_Ticks(&firstSteps, &ticksB));
  EXPECT_EQ(firstSteps, 2);
  EXPECT_FALSE(Engine::Routines::IsRunning(first));
  EXPECT_TRUE(Engine::Routines::IsRunning(handle));
  EXPECT_NE(handle, first);

  Engine::RoutineHandle copy = handle;
  a->StopCoroutine(copy);
  EXPECT_FALSE(Engine::Routines::IsRunning(handle));
  EXPECT_EQ(copy, handle);  // the caller's handle is left alone

  Engine::RoutineHandle empty;
  a->SwapCoroutine(empty, Co_Ticks(&firstSteps, &ticksB));  // nothing to stop: just starts
  EXPECT_TRUE(Engine::Routines::IsRunning(empty));
  // Unlike StopCoroutine, this also empties the caller's handle. The zero count below then shows
  // that none of the three routines started so far is left.
  a->ReleaseCoroutine(empty);
  EXPECT_FALSE(empty);
  EXPECT_EQ(Engine::Routines::Count(), 0u);

  // The routines belong to the owner: destroying it stops them.
  handle = a->StartCoroutine(Co_Ticks(&firstSteps, &ticksA));
  Engine::DestroyImmediate(owner->GetGameObject());
  EXPECT_FALSE(Engine::Routines::IsRunning(handle));
  EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(SimpleStateMachineTest, RoutineHelpersWithoutAnOwner) {
  InitAll();
  int firstSteps = 0, ticks = 0;
  Engine::RoutineHandle running = a->StartCoroutine(Co_Ticks(&firstSteps, &ticks));
  fsm.Release();  // the state forgets its owner; the routine itself goes on
  logs.clear();

  // The refused routine is handed back as an empty handle and does not run even its first step, so
  // firstSteps stays at 1.
  EXPECT_FALSE(a->StartCoroutine(Co_Ticks(&firstSteps, &ticks)));
  Engine::RoutineHandle handle = running;
  // A refused swap must neither stop the old routine nor touch the handle, or the caller would
  // lose its grip on a routine that is still running.
  a->SwapCoroutine(handle, Co_Ticks(&firstSteps, &ticks));
  EXPECT_EQ(handle, running);
  EXPECT_EQ(firstSteps, 1);  // neither routine ran a step
  EXPECT_THAT(
      Errors(),
      ElementsAre(
          "[SimpleFSM.SimpleState.StartCoroutine] 코루틴을 사용할 수 있는 상태가 아닙니다.",
          "[SimpleFSM.SimpleState.SwapCoroutine] 코루틴을 사용할 수 있는 상태가 아닙니다."));

  // Stop and release cannot reach the routine, and fail silently; release still empties.
  logs.clear();
  a->StopCoroutine(handle);
  EXPECT_EQ(handle, running);
  a->ReleaseCoroutine(handle);
  EXPECT_FALSE(handle);
  EXPECT_TRUE(Engine::Routines::IsRunning(running));
  EXPECT_THAT(Errors(), IsEmpty());

  // A state whose owner was destroyed has no owner either.
  auto other = std::make_shared<State>(Key::A, journal);
  auto* doomed = Engine::GameObject::Create("Doomed")->AddComponent<Owner>();
  // Initialised by hand without a machine, so the destroyed owner is the sole thing that changes
  // before the call below.
  other->Init(doomed, nullptr, {});
  Engine::DestroyImmediate(doomed->GetGameObject());
  EXPECT_FALSE(other->StartCoroutine(Co_Ticks(&firstSteps, &ticks)));
  EXPECT_EQ(firstSteps, 1);
  EXPECT_EQ(Errors().size(), 1u);
}

// ---- the set ----

TEST(StateSetTest, KeepsInsertionOrderAndReplacesInPlace) {
  std::vector<std::string> journal;
  auto x = std::make_shared<JournalState<int>>(3, journal);
  auto y = std::make_shared<JournalState<int>>(1, journal);
  // The set goes by the key of the entry and not by the state's own StateKey: y reports 1 but is
  // also stored under 2.
  StateSet<int> set{{3, x}, {1, nullptr}, {2, y}};
  set.Set(1, y);
  set.Set(3, nullptr);
  std::vector<int> keys;
  for (const auto& [key, state] : set)
    keys.push_back(key);
  EXPECT_THAT(keys, ElementsAre(3, 1, 2));
  // Find gives the entry, not the state, so two checks are needed: the entry exists, and its state
  // is null.
  ASSERT_NE(set.Find(3), nullptr);
  EXPECT_EQ(set.Find(3)->second, nullptr);  // present, without a state
  EXPECT_EQ(set.Find(1)->second, y);
  EXPECT_FALSE(set.Contains(4));
  EXPECT_EQ(set.Size(), 3u);
}

}  // namespace
}  // namespace Quillfen::Util::SimpleFSM
