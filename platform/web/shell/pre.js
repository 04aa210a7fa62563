// Runs inside the game's script before the game starts: the save folder on browser storage, and
// the small page-side services the game calls (platform/web/BrowserLoop.cpp).
(function () {
  "use strict";

  // The saves live in /save, kept in IndexedDB, one record a file or folder in the file system's
  // own layout (key: the path; value: timestamp, mode and, for a file, its bytes). They are read
  // before the game starts. If that fails (private mode, storage switched off, no room) the game
  // plays with its saves in memory and this visit never writes to the storage, so that whatever
  // progress is stored there is not overwritten by a fresh start.
  //
  // One tab writes: the first one open holds a Web Lock for as long as it lives. Another tab
  // plays on what storage held when it opened, writes nothing and says "playing in another tab";
  // when the writing tab goes, it reloads, and so starts again from what that tab saved.
  const STORE = "FILE_DATA";
  const LOCK = "tanglewire-saves";
  // Records that cannot be made into a file or folder are put under this prefix (outside the
  // save folder, so no later visit reads them as saves) rather than deleted.
  const ASIDE = "tanglewire-aside:";
  Module.twStorageSkipped = [];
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
    let waiting = 2;
    const ready = function () {
      if (--waiting === 0) removeRunDependency("saves");
    };
    electWriter(ready);
    let settled = false;
    readFolder("/save", function (err) {
      if (settled) return;
      settled = true;
      if (err) {
        Module.twStorageProblem = "browser storage cannot be read: " + describe(err);
        console.warn("tanglewire: " + Module.twStorageProblem);
      }
      ready();
    });
  });

  // Whether this tab writes the saves. Without Web Locks (an insecure origin) every tab may
  // write; the generation check of each write still keeps an older tab from undoing a newer one.
  Module.twWriter = true;
  function electWriter(done) {
    if (!navigator.locks || !navigator.locks.request) return done();
    let answered = false;
    const answer = function () {
      if (!answered) { answered = true; done(); }
    };
    navigator.locks.request(LOCK, { ifAvailable: true }, function (lock) {
      if (lock) {
        answer();
        return new Promise(function () {});  // held until the tab goes
      }
      Module.twWriter = false;
      answer();
      // Queued behind the writing tab: when it goes, this one starts again from what it saved.
      navigator.locks.request(LOCK, function () {
        location.reload();
        return new Promise(function () {});
      });
      return null;
    }).catch(function (e) {
      console.warn("tanglewire: no Web Lock for the saves (" + describe(e) + ")");
      answer();
    });
  }

  function describe(err) {
    if (err && err.name) return err.name + (err.message ? ": " + err.message : "");
    return String(err);
  }

  // What this tab knows storage holds: each saved path's timestamp (so that a write puts only
  // files that changed and deletes only records that were saves) and the generation of the
  // stored prefs.json (so that a write never replaces one saved since by another tab).
  const stored = {};
  let storedGeneration = null;
  function generationOf(bytes) {
    if (!bytes) return null;
    const m = /"SaveGeneration":\s*\{\s*"int":\s*(\d+)/.exec(new TextDecoder().decode(asBytes(bytes)));
    return m ? Number(m[1]) : 0;
  }
  // The file system stores a file's bytes as whatever typed array held them (often Int8Array).
  const isBytes = function (v) { return ArrayBuffer.isView(v) || v instanceof ArrayBuffer; };
  const asBytes = function (v) {
    return v instanceof ArrayBuffer ? new Uint8Array(v) : new Uint8Array(v.buffer, v.byteOffset, v.byteLength);
  };

  // The read at start, one record at a time: a record that is not a file or folder of the save
  // folder (a key elsewhere, an unknown mode, a file without bytes, a folder where the game keeps
  // a file) is skipped and kept aside, and every other record still loads.
  function readFolder(mountpoint, done) {
    try {
      IDBFS.getDB(mountpoint, function (err, db) {
        if (err) return done(err);
        const tx = db.transaction([STORE], "readonly");
        const store = tx.objectStore(STORE);
        const keys = store.getAllKeys();
        const values = store.getAll();
        tx.onabort = function () { done(tx.error || new Error("the read was aborted")); };
        tx.oncomplete = function () {
          const aside = [];
          keys.result.forEach(function (key, i) {
            const why = loadRecord(mountpoint, key, values.result[i]);
            if (!why) return;
            if (typeof key === "string" && key.startsWith(ASIDE)) return;
            Module.twStorageSkipped.push(String(key) + ": " + why);
            gameLogLater(true, "web: browser storage holds " + JSON.stringify(String(key)) +
                         ", which is " + why + "; it is skipped and kept aside, and the rest of " +
                         "the saves are read");
            if (typeof key === "string" && key.startsWith(mountpoint + "/")) aside.push(i);
          });
          if (aside.length === 0 || !Module.twWriter) return done(null);
          keepAside(db, aside.map(function (i) { return [keys.result[i], values.result[i]]; }),
                    function () { done(null); });
        };
      });
    } catch (e) {
      done(e);
    }
  }

  // Makes one stored record a file or folder; says why not, or nothing when it did.
  function loadRecord(mountpoint, key, value) {
    if (typeof key !== "string" || !key.startsWith(mountpoint + "/")) return "outside the save folder";
    if (!value || typeof value.mode !== "number" || !(value.timestamp instanceof Date || typeof value.timestamp === "number")) {
      return "not a file record (no mode or timestamp)";
    }
    const name = key.slice(key.lastIndexOf("/") + 1);
    try {
      if (FS.isDir(value.mode)) {
        if (name === "prefs.json" || name === "analytics.jsonl") return "a folder where the game keeps a file";
        FS.mkdirTree(key, value.mode);
      } else if (FS.isFile(value.mode)) {
        if (!isBytes(value.contents)) return "a file without its bytes";
        FS.writeFile(key, asBytes(value.contents));
        FS.chmod(key, value.mode);
      } else {
        return "neither a file nor a folder (mode " + value.mode + ")";
      }
      FS.utime(key, value.timestamp, value.timestamp);
    } catch (e) {
      return "not a file or folder the save folder can hold (" + describe(e) + ")";
    }
    stored[key] = new Date(value.timestamp).getTime();
    if (key === mountpoint + "/prefs.json") storedGeneration = generationOf(value.contents);
    return "";
  }

  function keepAside(db, records, done) {
    const tx = db.transaction([STORE], "readwrite");
    const store = tx.objectStore(STORE);
    const stamp = new Date().toISOString();
    records.forEach(function (record) {
      store.put(record[1], ASIDE + stamp + ":" + record[0]);
      store.delete(record[0]);
    });
    tx.oncomplete = function () { done(); };
    tx.onabort = function () { done(); };
  }

  // Log lines before the game runs wait for its log, so that they reach the state dump too.
  const early = [];
  function gameLogLater(warning, text) {
    if (Module.calledRun && Module._tw_web_log) return gameLog(warning, text);
    early.push([warning, text]);
  }
  Module.twFlushEarlyLog = function () {
    while (early.length) gameLog.apply(null, early.shift());
  };

  // Called after a frame in which the game wrote its preferences file. What changed in the folder
  // goes to IndexedDB in one transaction, so storage holds the previous or the new file, never
  // half of one. One write at a time; changes made meanwhile follow in one more write.
  //
  // The write is ours rather than FS.syncfs: the file system's IndexedDB layer never calls back
  // when its transaction aborts (what a full quota does), and then counts that write as running
  // for the rest of the visit.
  let syncing = false;
  let again = false;
  let failing = false;
  let retry = null;
  let superseded = false;
  Module.twSavesWritten = 0;
  Module.twPersistSaves = function () {
    if (Module.twStorageProblem || !Module.twWriter || superseded) return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    clearTimeout(retry);
    retry = null;
    writeFolder("/save", function (err) {
      syncing = false;
      if (err && err.superseded) {
        superseded = true;
        gameLog(true, "web: another tab saved the game since this one read it (generation " +
                err.found + ", this one's " + err.expected + "); this tab no longer writes, so " +
                "that the newer save is kept");
        if (Module._tw_web_read_only) Module._tw_web_read_only(1);
      } else if (err) {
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
          const tx = db.transaction([STORE], "readwrite");
          const store = tx.objectStore(STORE);
          const written = {};
          let generation = storedGeneration;
          tx.oncomplete = function () {
            // Only now is it in storage: what this tab knows follows.
            for (const path in written) {
              if (written[path] === null) delete stored[path]; else stored[path] = written[path];
            }
            storedGeneration = generation;
            finish(null);
          };
          tx.onabort = function () {
            finish(tx.superseded || tx.error || new Error("the write was aborted"));
          };
          // A failed request aborts the whole transaction (nothing is written) and says why.
          tx.onerror = function () {};
          // First what storage holds now, in this same transaction: another tab's newer save
          // stops the write before anything is put.
          const check = store.get(mountpoint + "/prefs.json");
          check.onsuccess = function () {
            const found = check.result ? generationOf(check.result.contents) : null;
            if (found !== storedGeneration && found !== null) {
              tx.superseded = { superseded: true, found: found, expected: storedGeneration };
              tx.abort();
              return;
            }
            try {
              for (const path of Object.keys(local.entries)) {
                const time = local.entries[path].timestamp.getTime();
                if (stored[path] === time) continue;  // unchanged since it was stored
                IDBFS.loadLocalEntry(path, function (err, entry) {
                  if (err) throw err;
                  store.put(entry, path);
                  written[path] = time;
                  if (path === mountpoint + "/prefs.json") generation = generationOf(entry.contents);
                });
              }
              // Files gone from the folder go from storage in the same transaction (only saves:
              // records kept aside or of anything else stay).
              for (const path of Object.keys(stored)) {
                if (!(path in local.entries)) {
                  store.delete(path);
                  written[path] = null;
                }
              }
            } catch (e) {
              tx.abort();
              finish(e);
            }
          };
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
  // as one (a touchend, a pointerup and a click are). The game opens its sound at the first one
  // (an audio context made before would only wait, and making it is a long task of the start),
  // and every gesture tries again while the sound is not running: the first touches may come
  // before the game has started, and a phone suspends a running context again (a call, another
  // app taking the speaker).
  function resumeAudio() {
    if (Module.calledRun && Module._tw_web_open_audio) Module._tw_web_open_audio();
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
