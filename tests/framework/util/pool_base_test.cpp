// The pool's bookkeeping through plain items held by shared pointer: capacity rules,
// last-in first-out reuse, the order of the pool's and the items' hooks, refusals.

#include "framework/util/pool_base.h"

#include <gmock/gmock.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/engine_fixture.h"

namespace Quillfen::Util {
namespace {

using ::testing::ElementsAre;

// Items, pool hooks and the terminator all write to one journal, so the order across them can be
// checked as a single list.
struct Journal {
  std::vector<std::string> lines;
};

struct Item : IPoolObject {
  Item(int id_, Journal* journal_) : id(id_), journal(journal_) {}
  // Noting the owner here shows that OwnPool is set before this hook runs.
  void OnGenerate() override {
    journal->lines.push_back("item generate " + std::to_string(id) +
                             (OwnPool() ? " owned" : " unowned"));
  }
  void OnGet() override { journal->lines.push_back("item get " + std::to_string(id)); }
  void OnReturn() override { journal->lines.push_back("item return " + std::to_string(id)); }
  void OnTerminate() override {
    journal->lines.push_back("item terminate " + std::to_string(id));
    // The line is written before the throw, so the journal proves the hook was reached.
    if (throwOnTerminate) throw std::runtime_error("hook failed");
  }
  int id;
  Journal* journal;
  bool throwOnTerminate = false;
};
using ItemRef = std::shared_ptr<Item>;

// A pool whose hooks write to the journal; items are numbered in the order made.
class JournalPool : public PoolBase<ItemRef, int> {
 public:
  // The base is built without a capacity and the items are made by Setup in the body. During the
  // base constructor virtual calls would not reach the overrides below, and made and _journal
  // would not be initialised yet.
  JournalPool(Journal& journal, int capacity)
      : PoolBase(0, MakeGenerator(journal), MakeTerminator(journal)), _journal(journal) {
    Setup(capacity);
  }
  int made = 0;

 protected:
  void OnGenerate(const ItemRef& i) override { Note("pool generate", i); }
  void OnGet(const ItemRef& i) override { Note("pool get", i); }
  void OnReturn(const ItemRef& i) override { Note("pool return", i); }
  void OnTerminate(const ItemRef& i) override { Note("pool terminate", i); }

 private:
  Generator MakeGenerator(Journal& journal) {
    // Items count from 1. The lambda holds this pool's address, so it would go on using the old
    // object if the pool were copied or moved.
    return [this, &journal](const int&) { return std::make_shared<Item>(++made, &journal); };
  }
  static Terminator MakeTerminator(Journal& journal) {
    // The owner is read at the very end of the item's life, to show that the pool has let go of it
    // before the terminator runs.
    return [&journal](const ItemRef& i) {
      journal.lines.push_back("terminator " + std::to_string(i->id) +
                              (i->OwnPool() ? " owned" : " unowned"));
    };
  }
  void Note(const char* what, const ItemRef& i) {
    _journal.lines.push_back(std::string(what) + " " + std::to_string(i->id));
  }
  Journal& _journal;
};

class PoolBaseTest : public Testing::EngineTest {
 protected:
  Journal journal;
};

TEST_F(PoolBaseTest, OptimalCapacityRoundsUpToPowersOfTwoWithinTheLimit) {
  struct Case {
    int count, expected;
  };
  // The floor is 4, and 5 rounds up to 8. Above 2^30 the next power, 2^31, does not fit an int, so
  // the limit 2147483591 is given instead.
  for (const Case c : {Case{0, 4}, Case{4, 4}, Case{5, 8}, Case{16, 16}, Case{17, 32},
                       Case{1073741824, 1073741824}, Case{1073741825, 2147483591}}) {
    EXPECT_EQ(JournalPool::GetOptimalCapacity(c.count), c.expected) << c.count;
  }
}

TEST_F(PoolBaseTest, StartsFullAndGrowsOneSlotAtATimeOnDemand) {
  JournalPool pool(journal, 3);
  EXPECT_EQ(pool.Capacity(), 3);
  EXPECT_EQ(pool.InactiveCount(), 3);
  std::vector<ItemRef> got;
  for (int i = 0; i < 3; ++i) got.push_back(pool.Get());
  // Last in, first out: the end of the inactive list goes first.
  EXPECT_EQ(got[0]->id, 3);
  EXPECT_EQ(got[2]->id, 1);
  EXPECT_EQ(pool.InactiveCount(), 0);
  // With nothing inactive and growing not allowed, Get gives null and makes nothing; with true it
  // adds exactly one slot, 3 to 4.
  EXPECT_EQ(pool.Get(false), nullptr);
  const ItemRef fourth = pool.Get(true);
  ASSERT_NE(fourth, nullptr);
  EXPECT_EQ(fourth->id, 4);
  EXPECT_EQ(pool.Capacity(), 4);
  EXPECT_EQ(pool.ActiveCount(), 4);
  EXPECT_EQ(pool.AvailableCount(), 0);

  pool.Return(got[1]);
  pool.Return(got[0]);
  EXPECT_EQ(pool.Get(), got[0]);  // the last one returned comes back first
  EXPECT_EQ(pool.Get(), got[1]);
}

TEST_F(PoolBaseTest, HooksRunPoolFirstThenItemAndOwnershipFramesTheLife) {
  JournalPool pool(journal, 1);
  const ItemRef item = pool.Get();
  pool.Return(item);
  pool.Terminate(item);
  // The first return pair comes from construction: a new item goes through the return hooks into
  // the inactive list without a get. Terminating an item already returned adds no further return.
  EXPECT_THAT(journal.lines,
              ElementsAre("pool generate 1", "item generate 1 owned", "pool return 1",
                          "item return 1", "pool get 1", "item get 1", "pool return 1",
                          "item return 1", "pool terminate 1", "item terminate 1",
                          "terminator 1 unowned"));
  EXPECT_EQ(pool.Count(), 0);
  EXPECT_EQ(pool.Capacity(), 1);  // the slot can be filled again
}

TEST_F(PoolBaseTest, TerminatingAnActiveItemReturnsItFirst) {
  JournalPool pool(journal, 1);
  const ItemRef item = pool.Get();
  // Drops the lines from construction and Get, so the list starts at Terminate.
  journal.lines.clear();
  pool.Terminate(item);
  EXPECT_THAT(journal.lines, ElementsAre("pool return 1", "item return 1", "pool terminate 1",
                                         "item terminate 1", "terminator 1 unowned"));
}

TEST_F(PoolBaseTest, AFailingTerminateHookIsLoggedAndTheTerminatorStillRuns) {
  JournalPool pool(journal, 1);
  // The exception is caught and logged, and the owner is still cleared before the terminator, as
  // the last journal line shows.
  pool.GetInactives()[0]->throwOnTerminate = true;
  journal.lines.clear();
  pool.Clear();
  EXPECT_THAT(journal.lines,
              ElementsAre("pool terminate 1", "item terminate 1", "terminator 1 unowned"));
  EXPECT_TRUE(Logged(Engine::LogType::Exception, "hook failed"));
}

TEST_F(PoolBaseTest, ReturnIgnoresWhatIsNotActive) {
  JournalPool pool(journal, 2);
  const ItemRef item = pool.Get();
  pool.Return(item);
  const int inactive = pool.InactiveCount();
  pool.Return(item);                                  // already returned
  pool.Return(std::make_shared<Item>(99, &journal));  // never issued
  pool.Return(ItemRef{});
  // The unknown item is not adopted, and the repeated return adds no second entry, which would let
  // one item be handed out twice.
  EXPECT_EQ(pool.InactiveCount(), inactive);
  EXPECT_EQ(pool.Count(), 2);
}

TEST_F(PoolBaseTest, PrepareIsAllOrNothing) {
  JournalPool pool(journal, 4);
  pool.Get();
  pool.Get();
  pool.Resize(6);  // two empty slots
  // The argument is the number of items to add. Five do not fit in two empty slots, so none are
  // made; when allowed to grow, capacity becomes 6 + 5 = 11 and the count 4 + 5 = 9.
  pool.Prepare(5, false);
  EXPECT_EQ(pool.Count(), 4);
  pool.Prepare(5, true);  // grows by the whole count, not by the shortfall
  EXPECT_EQ(pool.Capacity(), 11);
  EXPECT_EQ(pool.Count(), 9);
}

TEST_F(PoolBaseTest, ShrinkingTerminatesTheLastInactiveItemsAndNeverActiveOnes) {
  JournalPool pool(journal, 10);
  for (int i = 0; i < 3; ++i) pool.Get();
  journal.lines.clear();
  pool.Resize(2);  // three are active: refused
  EXPECT_EQ(pool.Capacity(), 10);
  // Five slots minus three active items leave room for two of the seven inactive ones, so five are
  // terminated.
  pool.Resize(5);
  EXPECT_EQ(pool.Capacity(), 5);
  EXPECT_EQ(pool.ActiveCount(), 3);
  EXPECT_EQ(pool.InactiveCount(), 2);
  // Items 1 … 7 were inactive in list order after the three gets; 3 … 7 go, in order.
  std::vector<std::string> terminated;
  for (const auto& line : journal.lines)
    if (line.starts_with("terminator")) terminated.push_back(line);
  EXPECT_THAT(terminated, ElementsAre("terminator 3 unowned", "terminator 4 unowned",
                                      "terminator 5 unowned", "terminator 6 unowned",
                                      "terminator 7 unowned"));
}

TEST_F(PoolBaseTest, ResizeRefusesNegativeAndOverLimitCapacities) {
  JournalPool pool(journal, 2);
  pool.Resize(-1);
  EXPECT_TRUE(Logged(Engine::LogType::Error, "capacity"));
  // This fits an int but is 9 above the limit, so it is refused and the pool is left as it was.
  pool.Resize(2147483600);
  EXPECT_TRUE(Logged(Engine::LogType::Error,
                     "Resize : capacity greater than Limit(2147483600/2147483591)"));
  EXPECT_EQ(pool.Capacity(), 2);
  EXPECT_EQ(pool.Count(), 2);
}

TEST_F(PoolBaseTest, CapacityPlusCountSaturatesInsteadOfOverflowing) {
  JournalPool pool(journal, 2);
  pool.Get();
  pool.Get();
  // Held at the largest int, the sum is still above 2147483591, so the limit check refuses it.
  pool.Prepare(2147483647);  // 2 + the count would wrap to a negative capacity
  EXPECT_TRUE(Logged(Engine::LogType::Error, "greater than Limit"));
  EXPECT_EQ(pool.Capacity(), 2);
  EXPECT_EQ(pool.Count(), 2);
}

TEST_F(PoolBaseTest, MissingGeneratorOrTerminatorIsLoggedAndMakesNothing) {
  // A capacity of 3 would fill the pool in the constructor, so the error is logged there, and a
  // later Get gives null rather than calling an empty function.
  PoolBase<ItemRef, int> noGenerator(0, nullptr, [](const ItemRef&) {}, 3);
  EXPECT_TRUE(Logged(Engine::LogType::Error, "PoolBase : generator is null"));
  EXPECT_EQ(noGenerator.Get(), nullptr);
  // A missing terminator stops items from being made even though the generator works.
  PoolBase<ItemRef, int> noTerminator(
      0, [this](const int&) { return std::make_shared<Item>(1, &journal); }, nullptr, 3);
  EXPECT_TRUE(Logged(Engine::LogType::Error, "PoolBase : terminator is null"));
  EXPECT_EQ(noTerminator.Count(), 0);
}

TEST_F(PoolBaseTest, ActivesKeepTheOrderTheyWereHandedOutAndWalkingACopyIsSafe) {
  // From capacity 0 each Get grows the pool and makes the next item, so got[i] has id i + 1.
  // Returning all but every fourth leaves ids 4, 8 … 40 active.
  JournalPool pool(journal, 0);
  std::vector<ItemRef> got;
  for (int i = 0; i < 40; ++i) got.push_back(pool.Get());
  for (int i = 0; i < 40; ++i)
    if (i % 4 != 3) pool.Return(got[i]);  // holes pile up and are compacted
  std::vector<int> ids;
  // GetActives gives a copy; returning items while walking the live list would change it under the
  // loop.
  for (const ItemRef& item : pool.GetActives()) {
    ids.push_back(item->id);
    pool.Return(item);  // changing the pool while its actives are walked
  }
  ASSERT_EQ(ids.size(), 10u);
  for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(ids[i], static_cast<int>(4 * i + 4));
  EXPECT_EQ(pool.ActiveCount(), 0);
  EXPECT_EQ(pool.InactiveCount(), 40);
}

TEST_F(PoolBaseTest, UntypedAccessTreatsOtherTypesAsNoItem) {
  JournalPool pool(journal, 1);
  const ItemRef item = pool.Get();
  IPoolBase& untyped = pool;
  EXPECT_TRUE(untyped.Contains(std::any(item)));
  EXPECT_FALSE(untyped.Contains(std::any(42)));
  // Through the untyped interface a value of another type is ignored rather than raising a bad
  // cast, so the active item stays active.
  untyped.Return(std::any(std::string("not an item")));
  EXPECT_EQ(pool.ActiveCount(), 1);
  untyped.Return(std::any(item));
  EXPECT_EQ(pool.ActiveCount(), 0);
  // Returning does not clear the owner; that happens on termination.
  EXPECT_EQ(item->OwnPool().Get(), &pool);
}

}  // namespace
}  // namespace Quillfen::Util
