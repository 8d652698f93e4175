#pragma once
// A bounded pool of reusable items, split into the items handed out (active) and the
// items waiting for reuse (inactive), with the capacity rules and the order of events
// that every pool shares (the Object Pool pattern).
//
// Items are references: `Engine::Ref<U>` for engine objects or `std::shared_ptr<U>` for
// plain ones. An item counts as absent only when the reference itself is empty; one
// whose object has been destroyed stays a member until it is returned or terminated,
// except that Get drops such an inactive item (running its terminate event) instead of
// handing it out. Refusals are logged and return without effect; nothing throws.
//
// Events run the pool's hook first and the item's IPoolObject hook second:
//   generate  item's OwnPool set; OnGenerate(item); item.OnGenerate()
//   get       OnGet(item); item.OnGet()
//   return    OnReturn(item); item.OnReturn()
//   terminate OnTerminate(item); item.OnTerminate(); OwnPool cleared; terminator(item)

#include <algorithm>
#include <any>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "framework/util/pool_interfaces.h"
#include "framework/util/pool_key_map.h"

namespace Quillfen::Util {

// What a pool needs to know of its item type.
template <class T>
struct PoolItemTraits;

template <class U>
struct PoolItemTraits<Engine::Ref<U>> {
  using Pointee = U;
  static std::uint64_t Key(const Engine::Ref<U>& r) {
    return (std::uint64_t{r.Slot()} << 32) | r.GenerationValue();
  }
  static bool IsTrueNull(const Engine::Ref<U>& r) { return r.GenerationValue() == 0; }
  static bool IsGone(const Engine::Ref<U>& r) { return !r.IsAlive(); }
  static U* Get(const Engine::Ref<U>& r) { return r.Get(); }
};

template <class U>
struct PoolItemTraits<std::shared_ptr<U>> {
  using Pointee = U;
  static std::uint64_t Key(const std::shared_ptr<U>& p) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p.get()));
  }
  static bool IsTrueNull(const std::shared_ptr<U>& p) { return !p; }
  static bool IsGone(const std::shared_ptr<U>&) { return false; }
  static U* Get(const std::shared_ptr<U>& p) { return p.get(); }
};

namespace Detail {
void LogPoolError(const std::string& message);
void LogPoolException(const std::exception& exception);
}  // namespace Detail

// T: the item reference; O: what the generator makes items from (the template).
template <class T, class O = T>
class PoolBase : public IPoolBase {
  using Traits = PoolItemTraits<T>;

 public:
  using Generator = std::function<T(const O&)>;
  using Terminator = std::function<void(const T&)>;

  static constexpr int Limit = 2147483591;  // the largest capacity

  // A pool that starts full: `capacity` inactive items made by `generator` from `origin`.
  // A missing generator or terminator is logged and leaves a pool that makes nothing.
  PoolBase(O origin, Generator generator, Terminator terminator, int capacity)
      : PoolBase(std::move(origin), std::move(generator), std::move(terminator)) {
    Setup(capacity);
  }
  ~PoolBase() override = default;

  // ---- counts ----
  const O& Origin() const { return _origin; }
  int Capacity() const { return _capacity; }
  int Count() const { return ActiveCount() + InactiveCount(); }
  int ActiveCount() const { return static_cast<int>(_activeCount); }
  int InactiveCount() const { return static_cast<int>(_inactives.size()); }
  int AvailableCount() const { return _capacity - ActiveCount(); }
  int EmptyCount() const { return _capacity - Count(); }

  // ---- items ----
  // The last inactive item, else a new one (growing the capacity by one slot when
  // `increaseCapacity` and the pool is full); an empty reference when none can be had.
  T Get(bool increaseCapacity = true);
  // Gives an active item back; anything else is ignored.
  void Return(const T& item);
  void ReturnAll();
  // Disposes of a member for good; the freed slot can be filled again.
  void Terminate(const T& item);
  // Adds `count` inactive items, all or nothing as far as room goes (growing the
  // capacity by `count` first when `increaseCapacity` and there is not room).
  void Prepare(int count, bool increaseCapacity = true);
  virtual void Resize(int capacity, bool trimExcess = false);
  // Terminates every item; the capacity stays.
  virtual void Clear(bool trimExcess = false);
  bool Contains(const T& item) const {
    return !Traits::IsTrueNull(item) && _members.Find(Traits::Key(item)) != nullptr;
  }
  // Copies of the active items (in the order they were handed out) and of the inactive
  // list (the end is taken first): the pool may change while a copy is walked.
  std::vector<T> GetActives() const {
    std::vector<T> out;
    GetActives(out);
    return out;
  }
  void GetActives(std::vector<T>& out) const {
    out.clear();
    for (const T& item : _actives)
      if (!Traits::IsTrueNull(item)) out.push_back(item);
  }
  std::vector<T> GetInactives() const { return _inactives; }

  // ---- IPoolBase ----
  bool Contains(const std::any& item) const override {
    return item.type() == typeid(T) && Contains(std::any_cast<const T&>(item));
  }
  void Return(const std::any& item) override {
    if (item.type() == typeid(T)) Return(std::any_cast<const T&>(item));
  }
  void Terminate(const std::any& item) override {
    if (item.type() == typeid(T)) Terminate(std::any_cast<const T&>(item));
  }

  // 4 below 5, else the smallest power of two that is at least `count`, at most Limit.
  static int GetOptimalCapacity(int count) {
    if (count < 5) return 4;
    std::int64_t size = 8;
    while (size < count) size *= 2;
    return size > Limit ? Limit : static_cast<int>(size);
  }

 protected:
  // For derived pools whose hooks must see the items made at set-up: construct with
  // this, then call Setup(capacity) at the end of the derived constructor.
  PoolBase(O origin, Generator generator, Terminator terminator)
      : _origin(std::move(origin)) {
    if (!generator) {
      Detail::LogPoolError("PoolBase : generator is null");
      return;
    }
    if (!terminator) {
      Detail::LogPoolError("PoolBase : terminator is null");
      return;
    }
    _generator = std::move(generator);
    _terminator = std::move(terminator);
  }
  void Setup(int capacity) {
    if (!_generator || !_terminator) return;
    Resize(capacity, false);
    Prepare(capacity, true);
  }

  virtual void OnGenerate(const T& /*item*/) {}
  virtual void OnGet(const T& /*item*/) {}
  virtual void OnReturn(const T& /*item*/) {}
  virtual void OnTerminate(const T& /*item*/) {}

  void TrimExcess();
  static bool IsTrueNull(const T& item) { return Traits::IsTrueNull(item); }

 private:
  static constexpr std::uint32_t kPending = std::numeric_limits<std::uint32_t>::max();

  static int SaturatingAdd(int a, int b) {
    const std::int64_t sum = std::int64_t{a} + b;
    return sum > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                 : static_cast<int>(sum);
  }
  static IPoolObject* AsPoolObject(const T& item) {
    using U = typename Traits::Pointee;
    if constexpr (std::is_base_of_v<IPoolObject, U>) {
      return Traits::Get(item);
    } else if constexpr (std::is_polymorphic_v<U>) {
      return dynamic_cast<IPoolObject*>(Traits::Get(item));
    } else {
      return nullptr;
    }
  }

  void GenerateEvent(const T& item) {
    if (IPoolObject* p = AsPoolObject(item)) p->SetOwnPool(Engine::Ref<IPoolBase>(this));
    OnGenerate(item);
    if (IPoolObject* p = AsPoolObject(item)) p->OnGenerate();
  }
  void GetEvent(const T& item) {
    OnGet(item);
    if (IPoolObject* p = AsPoolObject(item)) p->OnGet();
  }
  void ReturnEvent(const T& item) {
    OnReturn(item);
    if (IPoolObject* p = AsPoolObject(item)) p->OnReturn();
  }
  void TerminateEvent(const T& item) {
    try {
      OnTerminate(item);
      if (IPoolObject* p = AsPoolObject(item)) p->OnTerminate();
    } catch (const std::exception& e) {
      Detail::LogPoolException(e);
    }
    if (IPoolObject* p = AsPoolObject(item)) p->SetOwnPool(nullptr);
    try {
      if (_terminator) _terminator(item);
    } catch (const std::exception& e) {
      Detail::LogPoolException(e);
    }
  }

  // A new item from the generator with its generate event run, or false.
  bool TryGenerate(T& out) {
    if (!_generator) return false;
    T item{};
    try {
      item = _generator(_origin);
      if (Traits::IsTrueNull(item) || Traits::IsGone(item)) return false;
      GenerateEvent(item);
    } catch (const std::exception& e) {
      Detail::LogPoolException(e);
      if (!Traits::IsTrueNull(item)) TerminateEvent(item);
      return false;
    }
    out = std::move(item);
    return true;
  }

  void AddActive(const T& item) {
    // Holes are closed before the list would have to grow.
    if (_holes > 0 && _actives.size() == _actives.capacity()) CompactActives();
    Detail::PoolKeyMap::Value* v = _members.Find(Traits::Key(item));
    if (!v) v = &_members.Insert(Traits::Key(item));
    v->active = true;
    v->index = static_cast<std::uint32_t>(_actives.size());
    _actives.push_back(item);
    ++_activeCount;
  }
  // Leaves a hole at `index`, trimming holes at the end and compacting when they pile up.
  void RemoveActiveAt(std::uint32_t index) {
    _actives[index] = T{};
    --_activeCount;
    if (index + 1 == _actives.size()) {
      while (!_actives.empty() && Traits::IsTrueNull(_actives.back())) _actives.pop_back();
      _holes = _actives.size() - _activeCount;
      return;
    }
    if (++_holes > 16 && _holes > _activeCount) CompactActives();
  }
  void CompactActives() {
    std::size_t to = 0;
    for (std::size_t from = 0; from < _actives.size(); ++from) {
      if (Traits::IsTrueNull(_actives[from])) continue;
      if (to != from) _actives[to] = std::move(_actives[from]);
      if (auto* v = _members.Find(Traits::Key(_actives[to]))) v->index = static_cast<std::uint32_t>(to);
      ++to;
    }
    _actives.resize(to);
    _holes = 0;
  }
  // Adds a generated or returned item to the inactive list, unless a hook took it out
  // of the pool meanwhile.
  void ListInactive(const T& item) {
    Detail::PoolKeyMap::Value* v = _members.Find(Traits::Key(item));
    if (!v || v->active || v->index != kPending) return;
    v->index = 0;
    _inactives.push_back(item);
  }
  // Moves the active list into the scratch list, leaving no active item.
  void TakeActives() {
    _scratch.swap(_actives);
    _actives.clear();
    _activeCount = 0;
    _holes = 0;
  }
  // Terminates the inactive items from `keep` on, in list order.
  void TerminateInactivesFrom(std::size_t keep) {
    _scratch.assign(_inactives.begin() + static_cast<std::ptrdiff_t>(keep), _inactives.end());
    _inactives.resize(keep);
    for (const T& item : _scratch) {
      _members.Erase(Traits::Key(item));
      TerminateEvent(item);
    }
    _scratch.clear();
  }
  void MarkPending(const T& item) {
    Detail::PoolKeyMap::Value* v = _members.Find(Traits::Key(item));
    if (!v) v = &_members.Insert(Traits::Key(item));
    v->active = false;
    v->index = kPending;
  }

  O _origin;
  Generator _generator;
  Terminator _terminator;
  int _capacity = 0;
  std::vector<T> _actives;  // in the order handed out; empty references are holes
  std::size_t _activeCount = 0;
  std::size_t _holes = 0;
  std::vector<T> _inactives;
  std::vector<T> _scratch;  // the items an operation walks while hooks may change the pool
  Detail::PoolKeyMap _members;
};

// ---- definitions ----

template <class T, class O>
T PoolBase<T, O>::Get(bool increaseCapacity) {
  while (!_inactives.empty()) {
    T item = std::move(_inactives.back());
    _inactives.pop_back();
    if (Traits::IsGone(item)) {
      // Destroyed elsewhere while it waited: it leaves the pool instead of going out.
      _members.Erase(Traits::Key(item));
      TerminateEvent(item);
      continue;
    }
    AddActive(item);
    GetEvent(item);
    return item;
  }
  if (increaseCapacity && EmptyCount() <= 0) Resize(SaturatingAdd(_capacity, 1));
  if (EmptyCount() <= 0) return T{};
  T item{};
  if (!TryGenerate(item)) return T{};
  AddActive(item);
  GetEvent(item);
  return item;
}

template <class T, class O>
void PoolBase<T, O>::Return(const T& item) {
  if (Traits::IsTrueNull(item)) return;
  Detail::PoolKeyMap::Value* v = _members.Find(Traits::Key(item));
  if (!v || !v->active) return;
  const std::uint32_t index = v->index;
  v->active = false;
  v->index = kPending;
  RemoveActiveAt(index);
  ReturnEvent(item);
  ListInactive(item);
}

template <class T, class O>
void PoolBase<T, O>::ReturnAll() {
  TakeActives();
  for (const T& item : _scratch) {
    if (Traits::IsTrueNull(item)) continue;
    if (auto* v = _members.Find(Traits::Key(item)); v && v->active) {
      v->active = false;
      v->index = kPending;
    }
  }
  for (const T& item : _scratch) {
    if (Traits::IsTrueNull(item)) continue;
    const auto* v = _members.Find(Traits::Key(item));
    if (!v || v->active || v->index != kPending) continue;
    ReturnEvent(item);
    ListInactive(item);
  }
  _scratch.clear();
}

template <class T, class O>
void PoolBase<T, O>::Terminate(const T& item) {
  if (Traits::IsTrueNull(item)) return;
  const std::uint64_t key = Traits::Key(item);
  const Detail::PoolKeyMap::Value* v = _members.Find(key);
  if (!v) return;
  if (v->active) {
    RemoveActiveAt(v->index);
    _members.Erase(key);
    ReturnEvent(item);
  } else {
    const auto it = std::find(_inactives.rbegin(), _inactives.rend(), item);
    if (it != _inactives.rend()) _inactives.erase(std::next(it).base());
    _members.Erase(key);
  }
  TerminateEvent(item);
}

template <class T, class O>
void PoolBase<T, O>::Prepare(int count, bool increaseCapacity) {
  if (count <= 0) return;
  if (increaseCapacity && EmptyCount() < count) Resize(SaturatingAdd(_capacity, count));
  if (EmptyCount() < count) return;
  _inactives.reserve(static_cast<std::size_t>(GetOptimalCapacity(InactiveCount() + count)));
  _actives.reserve(static_cast<std::size_t>(GetOptimalCapacity(Count() + count)));
  _members.Reserve(static_cast<std::size_t>(Count()) + static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    T item{};
    if (!TryGenerate(item)) continue;
    MarkPending(item);
    ReturnEvent(item);
    ListInactive(item);
  }
}

template <class T, class O>
void PoolBase<T, O>::Resize(int capacity, bool trimExcess) {
  if (capacity < 0) {
    Detail::LogPoolError("Resize : capacity out of range(" + std::to_string(capacity) + ")");
    return;
  }
  if (capacity == _capacity) return;
  if (capacity > Limit) {
    Detail::LogPoolError("Resize : capacity greater than Limit(" + std::to_string(capacity) + "/" +
                         std::to_string(Limit) + ")");
    return;
  }
  if (capacity < ActiveCount()) return;
  const bool grew = capacity > _capacity;
  _capacity = capacity;
  if (grew) return;
  const int excess = Count() - capacity;
  if (excess > 0) {
    TerminateInactivesFrom(excess >= InactiveCount()
                               ? 0
                               : _inactives.size() - static_cast<std::size_t>(excess));
  }
  if (trimExcess) TrimExcess();
}

template <class T, class O>
void PoolBase<T, O>::Clear(bool trimExcess) {
  TakeActives();
  for (const T& item : _scratch) {
    if (Traits::IsTrueNull(item)) continue;
    _members.Erase(Traits::Key(item));
    ReturnEvent(item);
    TerminateEvent(item);
  }
  _scratch.clear();
  TerminateInactivesFrom(0);
  if (trimExcess) TrimExcess();
}

template <class T, class O>
void PoolBase<T, O>::TrimExcess() {
  CompactActives();
  _actives.shrink_to_fit();
  std::vector<T> trimmed;
  trimmed.reserve(static_cast<std::size_t>(GetOptimalCapacity(InactiveCount())));
  trimmed.assign(_inactives.begin(), _inactives.end());
  _inactives.swap(trimmed);
  std::vector<T>().swap(_scratch);
  _members.Shrink();
}

}  // namespace Quillfen::Util
