#pragma once
// The base of every engine-managed thing (objects, components) and the weak handle
// that refers to one. A handle is a slot index plus a generation, in the manner of
// generational ids: it reads as empty once the thing it named has been destroyed,
// so references kept across frames can never dangle.

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace Engine {

class Object;

// The table of live objects that handles are resolved against.
class ObjectRegistry {
 public:
  // The live object in `slot` if its generation still matches, else null.
  static Object* Lookup(std::uint32_t slot, std::uint32_t generation) {
    if (slot >= _slots.size()) return nullptr;
    const Slot& s = _slots[slot];
    return s.generation == generation ? s.object : nullptr;
  }
  // Number of live objects.
  static std::size_t LiveCount() { return _live; }

 private:
  friend class Object;
  struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
  };
  static void Register(Object* object, std::uint32_t& slot, std::uint32_t& generation);
  static void Unregister(std::uint32_t slot);

  static inline std::vector<Slot> _slots;  // slot 0 is never used
  static inline std::vector<std::uint32_t> _free;
  static inline std::size_t _live = 0;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // A number unique among live objects (the slot of the handle).
  std::uint32_t InstanceId() const { return _slot; }
  std::uint32_t Generation() const { return _generation; }

  // The name shown in logs and dumps; a component reports its object's name.
  virtual const std::string& Name() const;

 private:
  std::uint32_t _slot = 0;
  std::uint32_t _generation = 0;
};

// A weak handle to an Object-derived T. Copyable, comparable and cheap; Get() is null
// once the object is gone.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  Ref(T* object)          // NOLINT(google-explicit-constructor)
      : _slot(object ? object->InstanceId() : 0), _generation(object ? object->Generation() : 0) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(
      const Ref<U>& other)  // NOLINT(google-explicit-constructor)
      : _slot(other.Slot()), _generation(other.GenerationValue()) {}

  // The object, or null when the handle is empty or the object was destroyed.
  T* Get() const {
    if (_generation == 0) return nullptr;
    return static_cast<T*>(ObjectRegistry::Lookup(_slot, _generation));
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsAlive() const { return Get() != nullptr; }
  void Reset() { _slot = _generation = 0; }

  // Handles compare by identity; two handles to destroyed objects compare unequal to a
  // live one but equal to each other only when they named the same object.
  template <class U>
  bool operator==(const Ref<U>& other) const {
    return _slot == other.Slot() && _generation == other.GenerationValue();
  }
  bool operator==(const T* object) const { return Get() == object; }

  std::uint32_t Slot() const { return _slot; }
  std::uint32_t GenerationValue() const { return _generation; }

 private:
  std::uint32_t _slot = 0;
  std::uint32_t _generation = 0;
};

}  // namespace Engine
