// Runs inside the game's script before the game starts: the save folder on browser storage, and
// the small page-side services the game calls (platform/web/BrowserLoop.cpp).
(function () {
  "use strict";

  // The saves live in /save, kept in IndexedDB. They are read before the game starts; if that
  // fails (private mode, storage switched off, no room) the game plays with its saves in memory
  // and this visit never writes to the storage, so that whatever progress is stored there is not
  // overwritten by a fresh start.
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir("/save");
    try {
      FS.mount(IDBFS, {}, "/save");
    } catch (e) {
      Module.twStorageProblem = "browser storage cannot be mounted: " + e;
      console.warn("tanglewire: " + Module.twStorageProblem);
      return;
    }
    addRunDependency("saves");
    let settled = false;
    const done = function (err) {
      if (settled) return;
      settled = true;
      if (err) {
        Module.twStorageProblem = "browser storage cannot be read: " + describe(err);
        console.warn("tanglewire: " + Module.twStorageProblem);
      }
      removeRunDependency("saves");
    };
    try {
      FS.syncfs(true, done);
    } catch (e) {
      done(e);
    }
  });

  function describe(err) {
    if (err && err.name) return err.name + (err.message ? ": " + err.message : "");
    return String(err);
  }

  // Called after a frame in which the game wrote its preferences file. The whole folder goes to
  // IndexedDB in one transaction, so storage holds the previous or the new file, never half of
  // one. One write at a time; changes made meanwhile follow in one more write.
  let syncing = false;
  let again = false;
  let warned = false;
  Module.twSavesWritten = 0;
  Module.twPersistSaves = function () {
    if (Module.twStorageProblem) return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    // The file system's IndexedDB layer never answers when its transaction fails (a full
    // disk): a write that has not finished after a while counts as failed, so that the next
    // frame's save is tried again rather than waiting forever behind it.
    let answered = false;
    const watchdog = setTimeout(function () {
      finished(new Error("browser storage did not answer"));
    }, 10000);
    const finished = function (err) {
      if (answered) return;
      answered = true;
      clearTimeout(watchdog);
      syncing = false;
      if (err) {
        if (!warned) {
          warned = true;
          console.warn("tanglewire: saves could not be written to browser storage (" +
                       describe(err) + "); this visit's progress stays in memory");
        }
      } else {
        Module.twSavesWritten++;
      }
      if (again) {
        again = false;
        Module.twPersistSaves();
      }
    };
    try {
      FS.syncfs(false, finished);
    } catch (e) {
      finished(e);
    }
  };
  // A closing tab gets no more frames; whatever changed in the last one is written now.
  addEventListener("pagehide", function () {
    if (Module.calledRun && Module._tw_web_save_now) Module._tw_web_save_now();
  });

  // Haptic presets of the game (engine::HapticPreset order): light and medium impacts, success,
  // selection, failure. Browsers refuse vibration before the player has touched the page.
  const patterns = [12, 25, [20, 60, 30], 8, [40, 50, 40]];
  Module.twVibrations = 0;
  Module.twVibrate = function (preset) {
    Module.twVibrations++;
    const active = !navigator.userActivation || navigator.userActivation.hasBeenActive;
    if (typeof navigator.vibrate === "function" && active) {
      try {
        navigator.vibrate(patterns[preset] || 10);
      } catch (e) {
        // Vibration is a nicety; a browser that refuses it changes nothing.
      }
    }
  };

  Module.twFrame = 0;
  Module.twFrameDrawn = function (frame) {
    Module.twFrame = frame;
    if (Module.twFirstFrameMs === undefined) {
      Module.twFirstFrameMs = performance.now();
      if (Module.onFirstFrame) Module.onFirstFrame();
    }
  };

  // The game's state as the headless driver dumps it (docs/scripting.md).
  Module.twState = function () {
    return JSON.parse(UTF8ToString(Module._tw_web_state()));
  };
  Module.twAudioState = function () {
    if (typeof AL === "undefined" || !AL.currentCtx) return "none";
    return AL.currentCtx.audioCtx.state;
  };
})();
