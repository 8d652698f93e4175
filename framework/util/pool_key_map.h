#pragma once
// The membership table of a pool: item key -> where the item is. Open addressing with
// linear probing and backward-shift deletion, so that taking an item and giving it back
// touch no heap once the table has grown to the pool's size. Key 0 marks a free entry
// (no non-empty item has key 0).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Quillfen::Util::Detail {

class PoolKeyMap {
 public:
  struct Value {
    std::uint32_t index = 0;  // position in the active list, for active items
    bool active = false;
  };

  // The entry of `key`, or null.
  Value* Find(std::uint64_t key) {
    if (_entries.empty()) return nullptr;
    for (std::size_t i = Ideal(key);; i = (i + 1) & Mask()) {
      Entry& e = _entries[i];
      if (e.key == key) return &e.value;
      if (e.key == 0) return nullptr;
    }
  }
  const Value* Find(std::uint64_t key) const { return const_cast<PoolKeyMap*>(this)->Find(key); }

  // A fresh entry for `key`, which must not be present.
  Value& Insert(std::uint64_t key) {
    Reserve(_size + 1);
    std::size_t i = Ideal(key);
    while (_entries[i].key != 0) i = (i + 1) & Mask();
    _entries[i].key = key;
    _entries[i].value = {};
    ++_size;
    return _entries[i].value;
  }

  // Drops `key` if present.
  void Erase(std::uint64_t key) {
    if (_entries.empty()) return;
    std::size_t i = Ideal(key);
    while (_entries[i].key != key) {
      if (_entries[i].key == 0) return;
      i = (i + 1) & Mask();
    }
    // Shift later entries of the probe run back into the hole.
    for (std::size_t j = (i + 1) & Mask();; j = (j + 1) & Mask()) {
      if (_entries[j].key == 0) break;
      const std::size_t k = Ideal(_entries[j].key);
      const bool between = i <= j ? (i < k && k <= j) : (i < k || k <= j);
      if (between) continue;
      _entries[i] = _entries[j];
      i = j;
    }
    _entries[i] = {};
    --_size;
  }

  // Room for `count` keys at a load of at most one half.
  void Reserve(std::size_t count) {
    if (count * 2 <= _entries.size()) return;
    std::size_t size = _entries.empty() ? 16 : _entries.size();
    while (size < count * 2) size *= 2;
    Rehash(size);
  }
  // The smallest table that holds the current keys.
  void Shrink() {
    std::size_t size = 16;
    while (size < _size * 2) size *= 2;
    if (size < _entries.size()) Rehash(size);
  }
  void Clear() {
    for (Entry& e : _entries) e = {};
    _size = 0;
  }
  std::size_t Size() const { return _size; }

 private:
  struct Entry {
    std::uint64_t key = 0;
    Value value;
  };

  std::size_t Mask() const { return _entries.size() - 1; }
  std::size_t Ideal(std::uint64_t key) const {
    // The finaliser of splitmix64: neighbouring slots and pointers spread evenly.
    key ^= key >> 30;
    key *= 0xbf58476d1ce4e5b9ULL;
    key ^= key >> 27;
    key *= 0x94d049bb133111ebULL;
    key ^= key >> 31;
    return static_cast<std::size_t>(key) & Mask();
  }
  void Rehash(std::size_t size) {
    std::vector<Entry> old(size);
    old.swap(_entries);
    _size = 0;
    for (const Entry& e : old)
      if (e.key != 0) Insert(e.key) = e.value;
  }

  std::vector<Entry> _entries;  // a power of two in size, or empty
  std::size_t _size = 0;
};

}  // namespace Quillfen::Util::Detail
