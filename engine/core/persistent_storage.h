#pragma once
// Where the data folder's files are kept beyond the program. On the desktop a renamed
// file is already on disk; in a browser the data folder is an in-memory file system
// backed by the page's IndexedDB, and what was written must be copied there.

namespace Engine {

class PersistentStorage {
 public:
  // After a file of the data folder was replaced: keeps it beyond the program's life.
  // In a browser the copy runs in the background; copies asked for meanwhile are
  // gathered into one more.
  static void Flush();
  // After a file of the data folder grew by a little (a line of a record): the same
  // within a second, with whatever else grows meanwhile.
  static void FlushSoon();
};

}  // namespace Engine
