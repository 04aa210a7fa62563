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
  //
  // The write is ours rather than FS.syncfs: the file system's IndexedDB layer never calls back
  // when its transaction aborts (what a full quota does), and then counts that write as running
  // for the rest of the visit. The records keep its layout (key: path; value: timestamp, mode,
  // contents), so that the read at start, which is its, finds them.
  let syncing = false;
  let again = false;
  let failing = false;
  let retry = null;
  Module.twSavesWritten = 0;
  Module.twPersistSaves = function () {
    if (Module.twStorageProblem) return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    clearTimeout(retry);
    retry = null;
    writeFolder("/save", function (err) {
      syncing = false;
      if (err) {
        // Said once for a spell of failures, not for every save in it; the game plays on with
        // the saves in memory, and storage keeps the last write that went through, whole.
        if (!failing) {
          failing = true;
          gameLog(true, "web: saves could not be written to browser storage (" + describe(err) +
                  "); progress is kept in memory and written when storage takes it again");
        }
        // Storage may make room (the player frees space, another tab closes): the newest state
        // is tried again in a while even if nothing changes meanwhile.
        if (!again) retry = setTimeout(Module.twPersistSaves, 3000);
      } else {
        Module.twSavesWritten++;
        if (failing) {
          failing = false;
          gameLog(false, "web: saves reach browser storage again");
        }
      }
      if (again) {
        again = false;
        Module.twPersistSaves();
      }
    });
  };

  function writeFolder(mountpoint, done) {
    let answered = false;
    const finish = function (err) {
      if (answered) return;
      answered = true;
      done(err);
    };
    try {
      IDBFS.getDB(mountpoint, function (err, db) {
        if (err) return finish(err);
        IDBFS.getLocalSet({ mountpoint: mountpoint }, function (err, local) {
          if (err) return finish(err);
          const tx = db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
          const store = tx.objectStore(IDBFS.DB_STORE_NAME);
          tx.oncomplete = function () { finish(null); };
          tx.onabort = function () { finish(tx.error || new Error("the write was aborted")); };
          // A failed request aborts the whole transaction (nothing is written) and says why.
          tx.onerror = function () {};
          try {
            const paths = Object.keys(local.entries);
            for (const path of paths) {
              IDBFS.loadLocalEntry(path, function (err, entry) {
                if (err) throw err;
                store.put(entry, path);
              });
            }
            // Files gone from the folder go from storage in the same transaction.
            store.getAllKeys().onsuccess = function (e) {
              for (const key of e.target.result) {
                if (!(key in local.entries)) store.delete(key);
              }
            };
          } catch (e) {
            tx.abort();
            finish(e);
          }
        });
      });
    } catch (e) {
      finish(e);
    }
  }

  // A line in the game's own log (and so on the console, and in the state dump's log).
  function gameLog(warning, text) {
    if (!Module.calledRun || !Module._tw_web_log) {
      (warning ? console.warn : console.info)("tanglewire: " + text);
      return;
    }
    const size = lengthBytesUTF8(text) + 1;
    const buffer = _malloc(size);
    stringToUTF8(text, buffer, size);
    Module._tw_web_log(warning ? 1 : 0, buffer);
    _free(buffer);
  }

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
  // Frames that reached the canvas: a frame that would look like the last one is run, not drawn.
  Module.twFramesDrawn = 0;
  Module.twFrameDrawn = function (frame, drawn) {
    Module.twFrame = frame;
    if (drawn) Module.twFramesDrawn++;
    if (Module.twFirstFrameMs === undefined) {
      Module.twFirstFrameMs = performance.now();
      if (Module.onFirstFrame) Module.onFirstFrame();
    }
  };

  // The game's state as the headless driver dumps it (docs/scripting.md).
  Module.twState = function () {
    return JSON.parse(UTF8ToString(Module._tw_web_state()));
  };
  // Sound starts only inside a gesture of the player's, and browsers do not count a touchstart
  // as one (a touchend, a pointerup and a click are). So every gesture tries again while the
  // sound is not running: the first touches may come before the game has its audio context, and
  // a phone suspends a running context again (a call, another app taking the speaker).
  function resumeAudio() {
    if (typeof AL === "undefined" || !AL.currentCtx) return;
    const context = AL.currentCtx.audioCtx;
    if (context.state === "running") return;
    context.resume().catch(function () {
      // Refused outside a gesture the browser counts; the next one tries again.
    });
  }
  for (const type of ["touchend", "pointerup", "click", "keydown"]) {
    addEventListener(type, resumeAudio, { capture: true, passive: true });
  }

  // The system's "reduce motion" setting changed while the game runs (read at start by the
  // game itself).
  if (typeof matchMedia === "function") {
    const motion = matchMedia("(prefers-reduced-motion: reduce)");
    const follow = function () {
      if (Module.calledRun && Module._tw_web_set_reduced_motion) {
        Module._tw_web_set_reduced_motion(motion.matches ? 1 : 0);
      }
    };
    if (motion.addEventListener) motion.addEventListener("change", follow);
  }

  Module.twAudioState = function () {
    if (typeof AL === "undefined" || !AL.currentCtx) return "none";
    return AL.currentCtx.audioCtx.state;
  };
})();
