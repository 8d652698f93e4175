#include "engine/core/persistent_storage.h"

namespace Engine {

// Files::WriteAtomic has flushed the file and its folder to disk: nothing is left to do.
void PersistentStorage::Flush() {}
// A file written on the desktop is on disk already.
void PersistentStorage::FlushSoon() {}

}  // namespace Engine
