#include "engine/core/persistent_storage.h"

#include <emscripten.h>

namespace Engine {

// The page's glue (web_page.js) copies the in-memory file system to IndexedDB.
void PersistentStorage::Flush() {
  EM_ASM({ Module.runnerPersistFiles(); });
}

void PersistentStorage::FlushSoon() {
  EM_ASM({ Module.runnerPersistSoon(); });
}

}  // namespace Engine
