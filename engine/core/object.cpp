#include "engine/core/object.h"

namespace Engine {

void ObjectRegistry::Register(Object* object, std::uint32_t& slot, std::uint32_t& generation) {
  if (_slots.empty()) _slots.emplace_back();
  if (_free.empty()) {
    slot = static_cast<std::uint32_t>(_slots.size());
    _slots.push_back({});
    // Room for every slot to be free, so that letting one go never allocates.
    if (_free.capacity() < _slots.capacity()) _free.reserve(_slots.capacity());
  } else {
    slot = _free.back();
    _free.pop_back();
  }
  _slots[slot].object = object;
  generation = _slots[slot].generation;
  ++_live;
}

void ObjectRegistry::Unregister(std::uint32_t slot) {
  Slot& s = _slots[slot];
  s.object = nullptr;
  // Generation 0 is the empty handle, so it is skipped when the counter wraps.
  if (++s.generation == 0) s.generation = 1;
  _free.push_back(slot);
  --_live;
}

Object::Object() { ObjectRegistry::Register(this, _slot, _generation); }

Object::~Object() { ObjectRegistry::Unregister(_slot); }

const std::string& Object::Name() const {
  static const std::string kEmpty;
  return kEmpty;
}

}  // namespace Engine
