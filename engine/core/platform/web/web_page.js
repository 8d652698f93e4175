// The program's side of its page, run before the program starts: the data folder kept
// in the browser's IndexedDB, its copies back there after each save, and what the page
// reads of the program (window.runner).

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // The saved data is read back before the program starts.
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("runner-data");
  FS.syncfs(true, function (error) {
    if (error) console.error("runner: the saved data could not be read: " + error);
    removeRunDependency("runner-data");
  });
});

// Copies the data folder to IndexedDB; a copy asked for while one runs is made once
// more after it, so the last save always gets there. A copy fails when a file it listed
// is gone before it is read (a temporary file, a file renamed): the next copy no longer
// lists it, so a failed copy is made again, twice at most, before the fault is told.
Module.runnerPersistFiles = (function () {
  const RETRIES = 2;
  let running = false;
  let again = false;
  let failures = 0;
  function persist() {
    if (running) {
      again = true;
      return;
    }
    running = true;
    FS.syncfs(false, function (error) {
      running = false;
      if (error && failures < RETRIES) {
        failures++;
        again = true;
      } else {
        if (error) console.error("runner: the saved data could not be kept: " + error);
        failures = 0;
      }
      if (again) {
        again = false;
        persist();
      }
    });
  }
  persist.pending = function () {
    return running || again || Module.runnerPersistSoon.waiting();
  };
  return persist;
})();

// The same a second later, for files that grow line by line: the lines of that second
// travel together.
Module.runnerPersistSoon = (function () {
  let timer = null;
  function persistSoon() {
    if (timer !== null) return;
    timer = setTimeout(function () {
      timer = null;
      Module.runnerPersistFiles();
    }, 1000);
  }
  persistSoon.waiting = function () {
    return timer !== null;
  };
  return persistSoon;
})();

Module.runnerStatus = "loading";
Module.runnerShowMessage = Module.runnerShowMessage || function (text) {
  if (text) console.log(text);
};

window.runner = {
  // The same JSON as the runner command's --dump-state.
  stateDump: function () {
    return JSON.parse(UTF8ToString(Module._runner_state_dump()));
  },
  // Percentiles (ms) of each frame's work and of the time between animation frames.
  frameStats: function () {
    return JSON.parse(UTF8ToString(Module._runner_frame_stats()));
  },
  // "loading", "running", "ended" or "failed".
  status: function () {
    return Module.runnerStatus;
  },
  // Whether saved files are still on their way to IndexedDB.
  savePending: function () {
    return Module.runnerPersistFiles.pending();
  },
};
