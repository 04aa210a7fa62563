// Plays the web build in the system's Chromium, headless, as a phone would: a phone-sized
// viewport with touch, the page served from build/web on loopback, driven over the DevTools
// protocol. Checks what a player would see and keep: the first level drawn, a plug carried by a
// finger, a win, progress across a reload, sound after the first touch, the game offline; and
// what a phone does to a page: storage that throws, a lost WebGL context, a rotation in the
// middle of a drag, extra fingers, a tap before the game has loaded.
//
//   node tests/web/browser-test.mjs [SITE]          the checks (SITE: build/web)
//   node tests/web/browser-test.mjs --measure [SITE] first-frame and frame-time figures
//   node tests/web/browser-test.mjs --screenshot FILE.png [SITE]   the first level as a phone
//                                                    shows it (the README's picture)
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { spawn } from "node:child_process";
import zlib from "node:zlib";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const args = process.argv.slice(2);
const measure = args.includes("--measure");
const shotAt = args.indexOf("--screenshot");
const shotFile = shotAt >= 0 ? args.splice(shotAt, 2)[1] : null;
const site = path.resolve(args.find((a) => !a.startsWith("--")) || "build/web");
const chromium = process.env.TW_CHROMIUM || "/usr/bin/chromium";

// --- The site served by scripts/web's server (platform/web/tools/serve.py) on loopback --------
// As a compressing static host serves it: the build's .br and .gz files with Content-Encoding,
// Last-Modified from the files' dates, no Cache-Control (the case updates must survive; scripts/web
// itself sends Cache-Control, see checkDownload). Stopping it takes the game offline; starting
// another on the same port is a new deploy on the same origin.
const serveScript = fileURLToPath(new URL("../../platform/web/tools/serve.py", import.meta.url));
function serve(dir = site, port = 0, plainHost = true) {
  const child = spawn("/usr/bin/python3", [serveScript, "--dir", dir, "--port", String(port), "--quiet",
    ...(plainHost ? ["--plain-host"] : [])], { stdio: ["ignore", "pipe", "inherit"] });
  return new Promise((resolve, reject) => {
    let out = "";
    child.on("exit", (code) => reject(new Error(`serve.py exited (${code}): ${out}`)));
    child.stdout.on("data", (d) => {
      out += d;
      const m = /on port (\d+)/.exec(out);
      if (!m) return;
      child.stdout.removeAllListeners("data");
      child.stdout.resume();
      child.removeAllListeners("exit");
      resolve({ url: `http://127.0.0.1:${m[1]}/`, port: Number(m[1]),
        close: () => new Promise((done) => {
          if (child.exitCode !== null) return done();
          child.on("exit", () => done());
          child.kill();
        }) });
    });
  });
}

// The site as the next build would make it: the game's files under another content name, the
// page and the worker naming them, every file dated 2001 (before the build it replaces).
async function secondDeploy(oldBuild) {
  const build = oldBuild.split("").reverse().join("");
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tw-deploy-"));
  for (const name of fs.readdirSync(site)) {
    const target = path.join(dir, name.replace(oldBuild, build));
    if (/^(index\.html|sw\.js)$/.test(name)) {
      const text = fs.readFileSync(path.join(site, name), "utf8").replaceAll(oldBuild, build)
        .replace(/const CACHE = "tanglewire-/, `$&${build}-`);
      fs.writeFileSync(target, text);
    } else if (!/^(index\.html|sw\.js)\./.test(name)) {
      fs.copyFileSync(path.join(site, name), target);
    }
  }
  const old = new Date("2001-01-01T00:00:00Z");
  for (const name of fs.readdirSync(dir)) fs.utimesSync(path.join(dir, name), old, old);
  return { dir, build };
}

// GET over loopback with the given Accept-Encoding: status, headers and the body as sent.
function get(url, encoding) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers: { "Accept-Encoding": encoding } }, (res) => {
      const parts = [];
      res.on("data", (d) => parts.push(d));
      res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    }).on("error", reject);
  });
}
const decode = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, identity: (b) => b };

// What a first visit downloads, as scripts/web serves it: every file of the site in Brotli, in
// gzip and as it is, each decoding to the file; the totals; and the loading bar's total, which
// is the size of the files as the build wrote it, not what the wire carries.
async function checkDownload(server) {
  const files = fs.readdirSync(site).filter((n) => !/\.(br|gz)$/.test(n));
  const totals = { identity: 0, gzip: 0, br: 0 };
  const wrong = [];
  for (const name of files) {
    const raw = fs.readFileSync(path.join(site, name));
    for (const encoding of Object.keys(totals)) {
      const r = await get(server.url + (name === "index.html" ? "" : name), encoding);
      const sent = r.headers["content-encoding"] || "identity";
      // PNGs are compressed already and come as they are.
      const expected = name.endsWith(".png") ? "identity" : encoding;
      if (r.status !== 200 || sent !== expected || !decode[sent](r.body).equals(raw)) {
        wrong.push(`${name} ${encoding}: ${r.status} ${sent}`);
      }
      totals[encoding] += r.body.length;
    }
  }
  check(wrong.length === 0, "scripts/web serves each file Brotli, gzip or plain as asked", wrong.join(", "));
  const kb = (n) => `${(n / 1000).toFixed(0)} KB`;
  check(totals.br <= 1e6 && totals.gzip <= 1e6, `the whole site is at most 1.0 MB compressed ` +
    `(${kb(totals.identity)} raw, ${kb(totals.gzip)} gzip, ${kb(totals.br)} br)`);
  const page = fs.readFileSync(path.join(site, "index.html"), "utf8");
  const sizes = JSON.parse(/const sizes = (\{[^}]*\});/.exec(page)[1]);
  const right = Object.entries(sizes).every(([n, size]) => fs.statSync(path.join(site, n)).size === size);
  check(Object.keys(sizes).length === 2 && right, "the loading bar's total is the game files' own size",
    JSON.stringify(sizes));
  // As scripts/web serves it: the files named by their contents kept for a year, the rest (the
  // page, the worker, the manifest, the icons) asked about on every use.
  const cached = await serve(site, 0, false);
  const caching = [];
  for (const name of files) {
    const r = await get(cached.url + (name === "index.html" ? "" : name), "br");
    const hashed = name.includes(/<meta name="tw-build" content="([0-9a-f]+)">/.exec(page)[1]);
    const expected = hashed ? "public, max-age=31536000, immutable" : "no-cache";
    if (r.headers["cache-control"] !== expected) caching.push(`${name}: ${r.headers["cache-control"]}`);
  }
  await cached.close();
  check(caching.length === 0, "scripts/web lets the content-named files be kept and has the rest asked about",
    caching.join(", "));
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let failures = 0;
function check(ok, what, detail) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${!ok && detail !== undefined ? ": " + detail : ""}`);
  if (!ok) failures++;
  return ok;
}

async function launch() {
  return puppeteer.launch({ executablePath: chromium, headless: "new",
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox",
      "--no-first-run", "--disable-background-networking", "--disable-component-update",
      // As on a phone: no sound until the player has touched the page.
      "--autoplay-policy=document-user-activation-required"] });
}

// A page in a phone-sized viewport with touch, its console watched for errors.
// Scale 1: the software renderer of a machine without a GPU draws a phone's full resolution at a
// few frames a second (see --measure).
async function phonePage(context, errors, width = 360, height = 640, scale = 1) {
  const page = await context.newPage();
  page.on("console", (m) => {
    if (m.type() === "error") { errors.push(m.text()); if (process.env.TW_DEBUG) console.log("console error:", m.text()); }
  });
  page.on("pageerror", (e) => errors.push("page error: " + e.message));
  page.on("requestfailed", (r) => {
    // Every request stays on the page's origin.
    if (!r.url().startsWith("http://127.0.0.1")) errors.push("request elsewhere: " + r.url());
  });
  await page.setViewport({ width, height, deviceScaleFactor: scale, isMobile: true, hasTouch: true });
  return page;
}

// Reads from the page without counting as the player's touch: puppeteer's own evaluation passes
// as a user gesture, which would let sound start before any finger did.
const sessions = new WeakMap();
async function peek(page, expression) {
  if (!sessions.has(page)) sessions.set(page, await page.target().createCDPSession());
  // A page that navigates under an evaluation may never answer it: the test fails, not hangs.
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${expression.slice(0, 80)}: no answer in 30 s`)), 30000);
  });
  const r = await Promise.race([late, sessions.get(page).send("Runtime.evaluate",
    { expression, returnByValue: true, awaitPromise: true, userGesture: false })])
    .finally(() => clearTimeout(timer));
  if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.text}`);
  return r.result.value;
}
async function until(page, expression, timeout = 60000) {
  const end = Date.now() + timeout;
  for (;;) {
    const v = await peek(page, expression).catch(() => undefined);
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${expression}`);
    await sleep(20);
  }
}
async function waitFirstFrame(page, timeout = 60000) {
  await until(page, "window.Module !== undefined && Module.twFirstFrameMs !== undefined", timeout);
  return peek(page, "Module.twFirstFrameMs");
}
const state = (page) => peek(page, "Module.twState()");
async function waitState(page, test, what, timeout = 30000) {
  const end = Date.now() + timeout;
  let s;
  while (Date.now() < end) {
    s = await state(page);
    if (test(s)) return s;
    await sleep(100);
  }
  throw new Error(`timed out waiting for ${what}`);
}

// What browser storage holds of the saves, read straight from IndexedDB as the next visit will:
// the preferences file parsed, or why it cannot be.
function storedPrefs(page) {
  return peek(page, `new Promise((resolve) => {
    const open = indexedDB.open("/save");
    open.onerror = () => resolve({ error: String(open.error) });
    open.onsuccess = () => {
      const db = open.result;
      const get = db.transaction(["FILE_DATA"]).objectStore("FILE_DATA").get("/save/prefs.json");
      get.onerror = () => { db.close(); resolve({ error: String(get.error) }); };
      get.onsuccess = () => {
        db.close();
        if (!get.result) return resolve({ error: "no prefs.json" });
        const text = new TextDecoder().decode(get.result.contents);
        try { resolve({ prefs: JSON.parse(text) }); } catch (e) { resolve({ error: e.message + " in " + text }); }
      };
    };
  })`);
}
// A full disk as the browser meets it: a write transaction's requests go through, then the
// commit fails and the whole transaction is rolled back with a QuotaExceededError. (The
// DevTools protocol's quota override does not reach IndexedDB in this Chromium.)
function fillStorage(page, full) {
  return peek(page, `(() => {
    window.twStorageFull = ${full};
    if (window.twStorageFullInstalled) return true;
    window.twStorageFullInstalled = true;
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (...args) {
      const request = put.apply(this, args);
      const tx = this.transaction;
      if (window.twStorageFull) {
        request.addEventListener("success", () => {
          Object.defineProperty(tx, "error",
            { get: () => new DOMException("The quota has been exceeded.", "QuotaExceededError") });
          try { tx.abort(); } catch (e) { /* already finished */ }
        });
      }
      return request;
    };
    return true;
  })()`);
}
const holdsRecord = (stored, record) => !!stored.prefs &&
  Object.values(stored.prefs).some((v) => v.string === record);
const logged = (s, text) => s.log.filter((l) => l.text.includes(text));

// The game's viewport point (0..1 from the bottom left of the canvas) in CSS pixels.
async function toPage(page, v) {
  const r = await peek(page, `(() => {
    const b = document.getElementById("canvas").getBoundingClientRect();
    return { x: b.left, y: b.top, w: b.width, h: b.height };
  })()`);
  return { x: r.x + v[0] * r.w, y: r.y + (1 - v[1]) * r.h };
}

// A finger (or several) through the DevTools protocol: trusted touch events, as a phone sends.
async function touch(cdp, type, points) {
  await cdp.send("Input.dispatchTouchEvent", { type,
    touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: p.id || 0, radiusX: 4, radiusY: 4 })) });
}
// Waits until the game has run `n` more frames (the game runs in real time, at whatever rate
// the software renderer allows).
async function frames(page, n) {
  const start = await peek(page, "Module.twFrame");
  await until(page, `Module.twFrame >= ${start + n}`);
}
// As the game's autoplayer drags: press, a few steps a frame each, then held over the target
// (never perfectly still) until `arrived` says the plug is there, then lifted.
async function drag(page, cdp, from, to, arrived, during) {
  const a = await toPage(page, from), b = await toPage(page, to);
  await touch(cdp, "touchStart", [a]);
  await frames(page, 2);
  for (let i = 1; i <= 6; i++) {
    await touch(cdp, "touchMove", [{ x: a.x + (b.x - a.x) * i / 6, y: a.y + (b.y - a.y) * i / 6 }]);
    if (during && i === 3) await during(b);
    await frames(page, 1);
  }
  let there = false;
  for (let i = 0; i < 240 && !there; i++) {
    await touch(cdp, "touchMove", [{ x: b.x, y: b.y + (i % 2) * 0.25 }]);
    await frames(page, 1);
    there = await arrived(await state(page));
  }
  await touch(cdp, "touchEnd", []);
  await frames(page, 12);
  return there;
}

const luminance = (p) => 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
// The darkest pixel around a viewport point of the canvas, from a screenshot of the page.
// (Read without a gesture, as peek does, so that it can run before the first touch.)
async function darkestNear(page, points, radius = 4) {
  const shot = await page.screenshot({ encoding: "base64" });
  return peek(page, `(${async (png, pts, rad) => {
    const img = new Image();
    img.src = "data:image/png;base64," + png;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const b = document.getElementById("canvas").getBoundingClientRect();
    const s = img.width / innerWidth;
    return pts.map((v) => {
      const x = Math.round((b.left + v[0] * b.width) * s), y = Math.round((b.top + (1 - v[1]) * b.height) * s);
      const d = g.getImageData(x - rad, y - rad, 2 * rad + 1, 2 * rad + 1).data;
      let best = 1e9;
      for (let i = 0; i < d.length; i += 4) best = Math.min(best, 0.2126 * d[i] + 0.7152 * d[i + 1] + 0.0722 * d[i + 2]);
      return best;
    });
  }})(${JSON.stringify(shot)}, ${JSON.stringify(points)}, ${radius})`);
}

const stable = (s) => s.level && s.level.ropes.length > 0 && s.level.ropes
  .filter((r) => !r.collected && !r.hanged).every((r) => r.handles.every((h) => h.stabilized));
const victoryShown = (s) => s.ui && s.ui.tree.some((e) =>
  e.path.endsWith("VictoryPopup/NextLevelButton") && e.active && e.interactable);
const mix = (a, b, t) => [a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t];

async function main() {
  const server = await serve();
  const browser = await launch();
  const errors = [];
  try {
    if (measure) {
      await measureFigures(browser, server);
      return;
    }
    if (shotFile) {
      // A phone's 360x640 points at twice the pixels, the first level settled.
      const page = await phonePage(browser.defaultBrowserContext(), errors, 360, 640, 2);
      await page.goto(server.url, { waitUntil: "domcontentloaded" });
      await waitFirstFrame(page);
      await waitState(page, (x) => x.activeScene === "GameScene" && stable(x), "the first level settled", 90000);
      await frames(page, 10);
      await page.screenshot({ path: shotFile });
      console.log(`screenshot: ${shotFile}`);
      return;
    }
    await checkDownload(server);
    const context = browser.defaultBrowserContext();
    const page = await phonePage(context, errors);
    const cdp = await page.target().createCDPSession();
    const consoleWarnings = [];
    page.on("console", (m) => {
      if (m.type() === "warn" || m.type() === "warning") consoleWarnings.push(m.text());
    });

    await page.goto(server.url, { waitUntil: "domcontentloaded" });
    const firstFrame = await waitFirstFrame(page);
    check(firstFrame > 0, `first frame drawn (${firstFrame.toFixed(0)} ms after navigation)`);
    // A reader may zoom the page; the canvas takes its own touches, so pinching it plays.
    const viewport = await peek(page, "document.querySelector('meta[name=viewport]').content");
    const canvasTouch = await peek(page, "getComputedStyle(document.getElementById('canvas')).touchAction");
    check(!/user-scalable\s*=\s*(no|0)|maximum-scale/.test(viewport) && canvasTouch === "none",
      "zoom is allowed and the canvas keeps its touches", `${viewport}; ${canvasTouch}`);

    let s = await waitState(page, (x) => x.activeScene === "GameScene" && stable(x),
      "the first level settled", 60000);
    check(s.level.name === "Level000", "the first level is Level000", s.level.name);
    // The level bar and the titles are bold: the page ships the bold face and the renderer found it.
    check(logged(s, "no bold face").length === 0, "bold texts have a bold face",
      JSON.stringify(logged(s, "no bold face")));
    // Sound waits for the player: suspended until the first touch, running after it.
    const before = await peek(page, "Module.twAudioState()");
    check(before !== "running", "no sound before the first touch", before);
    // A tap on an empty corner of the board, the page's first gesture: no sound is played by
    // the game for it, so only the page's own resume can start the sound.
    const corner = await toPage(page, [0.08, 0.06]);
    await touch(cdp, "touchStart", [corner]);
    await frames(page, 2);
    await touch(cdp, "touchEnd", []);
    const afterTap = await until(page, "Module.twAudioState() === 'running' && 'running'", 3000)
      .catch(() => peek(page, "Module.twAudioState()"));
    check(afterTap === "running", "a tap alone starts the sound", afterTap);

    // Every rope of the level is on the screen where the state says: dark pixels of the rope
    // between its two plugs, on the light board.
    const ropes = s.level.ropes.filter((r) => r.stage === 0);
    const along = ropes.flatMap((r) => [0.3, 0.5, 0.7].map((t) => mix(r.handles[0].viewport, r.handles[1].viewport, t)));
    const dark = await darkestNear(page, along, 5);
    check(dark.every((l) => l < 70), "the ropes are drawn where the state puts them", JSON.stringify(dark));


    // A finger follows the first level's guide: from the plug its hand starts at to the socket
    // it ends at (read from the game, so the test follows the level as it is designed today).
    s = await waitState(page, (x) => x.aids && x.aids.hint && x.aids.hint.state === "showing" &&
      x.aids.hint.move, "the guide's first move", 30000);
    const hint = s.aids.hint;
    const socket = s.level.sockets.find((k) => k.index === hint.move.to);
    const movesBefore = s.aids.moves;
    // On screen, not on the board: a held plug rides above the board, off the socket's ground
    // position by the camera's parallax, yet under the finger and so over the socket.
    const onSocket = (x) => x.level.ropes.some((r) => r.handles.some((h) =>
      Math.hypot(h.viewport[0] - socket.viewport[0], h.viewport[1] - socket.viewport[1]) < 0.03));
    const carried = await drag(page, cdp, hint.from, hint.to, onSocket, async (at) => {
      // Extra fingers mid-drag: a second and a third finger land and lift again.
      await touch(cdp, "touchMove", [{ x: at.x - 40, y: at.y, id: 0 }, { x: 60, y: 100, id: 1 }, { x: 300, y: 100, id: 2 }]);
      await sleep(100);
      await touch(cdp, "touchMove", [{ x: at.x - 30, y: at.y, id: 0 }]);
      // A rotation to landscape and back in the middle of the drag: the drag follows the finger.
      await page.setViewport({ width: 640, height: 360, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
      await sleep(250);
      await page.setViewport({ width: 360, height: 640, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
      await sleep(250);
    });
    const audio = await peek(page, "Module.twAudioState()");
    check(audio === "running", "sound starts with the first touch", audio);
    s = await state(page);
    check(carried && onSocket(s) && s.aids && s.aids.moves === movesBefore + 1,
      "a touch drag carries the plug to the socket and counts as a move", `${carried} ${JSON.stringify(s.aids)}`);

    // Storage fills up in the middle of play (saves have gone through already): the game says so
    // once, plays on with its saves in memory, and what storage holds stays the last whole write.
    await peek(page, "navigator.serviceWorker.ready.then(() => true)");
    // (The ropes of the freed stage are still being collected, each a save: storage is read until
    // it has caught up with the game.)
    let stored = null;
    let caughtUp = false;
    await until(page, "Module.twSavesWritten > 0", 20000).catch(() => {});
    for (let i = 0; i < 100 && !caughtUp; i++) {
      stored = await storedPrefs(page);
      caughtUp = holdsRecord(stored, (await state(page)).record);
      if (!caughtUp) await sleep(100);
    }
    check(caughtUp, "saves reach browser storage during play", JSON.stringify(stored).slice(0, 300));
    await fillStorage(page, true);
    // Whatever write was under way has finished (IndexedDB orders the read after it): this is the
    // last whole write, which storage must keep.
    const lastWhole = await storedPrefs(page);
    const recordBefore = lastWhole.prefs && lastWhole.prefs.PlayerData && lastWhole.prefs.PlayerData.string;
    const warningsBefore = consoleWarnings.length;

    // The stage is free: the ropes go to the picture; each cable's second end goes to the node
    // of its colour, and the level is won.
    s = await waitState(page, (x) => x.level && x.level.picture && x.level.nodes.length > 0 &&
      x.level.ropes.every((r) => r.hanged), "the picture with its cables", 60000);
    for (const r of s.level.ropes) {
      // Aimed once the camera has come to rest on the picture and the cable hangs still.
      let prev = null;
      for (let i = 0; i < 100; i++) {
        await sleep(300);
        s = await state(page);
        const now = s.level.ropes.find((x) => x.id === r.id).handles[1].viewport;
        if (prev && Math.hypot(now[0] - prev[0], now[1] - prev[1]) < 0.002) break;
        prev = now;
      }
      const cable = s.level.ropes.find((x) => x.id === r.id);
      const node = s.level.nodes.find((n) => cable.color.startsWith(n.color) || n.color.startsWith(cable.color)) || s.level.nodes[0];
      const onNode = (x) => {
        const h = x.level.ropes.find((y) => y.id === r.id).handles[1].position;
        return Math.hypot(h[0] - node.position[0], h[1] - node.position[1]) < 0.12;
      };
      await drag(page, cdp, cable.handles[1].viewport, node.viewport, onNode);
    }
    if (process.env.TW_DEBUG) console.log(JSON.stringify((await state(page)).level), JSON.stringify((await state(page)).ui.popup));
    s = await waitState(page, victoryShown, "the victory popup", 60000)
      .catch((e) => { check(false, "a win reaches the victory popup", e.message); return null; });
    if (s) {
      check(true, "a win reaches the victory popup");
      const full = await storedPrefs(page);
      const warnings = logged(s, "saves could not be written");
      // On the console too: that one line, not one a save.
      const onConsole = consoleWarnings.slice(warningsBefore).filter((w) => /storage|syncfs/.test(w));
      let readable = false;
      try { readable = JSON.parse(recordBefore) !== null; } catch (e) { /* checked below */ }
      check(s.record !== recordBefore && warnings.length === 1 && warnings[0].level === "warning" &&
        onConsole.length === 1 && readable &&
        JSON.stringify(full) === JSON.stringify(lastWhole), "a full storage mid-play is logged once, the game plays on, " +
        "and the stored record stays the last whole one",
        `${s.record !== recordBefore} ${warnings.length} ${onConsole.join(" | ")} ${JSON.stringify(full).slice(0, 300)}`);
      // Room again: the newest progress is written without waiting for another change.
      await fillStorage(page, false);
      await waitState(page, (x) => logged(x, "saves reach browser storage again").length === 1,
        "storage taking saves again", 20000).catch(() => {});
      const recovered = await storedPrefs(page);
      check(holdsRecord(recovered, (await state(page)).record), "once storage has room the game's " +
        "progress is written to it", JSON.stringify(recovered).slice(0, 300));
      // A finger on the popup's button: the button's sound plays through Web Audio.
      const button = s.ui.tree.find((e) => e.path.endsWith("VictoryPopup/NextLevelButton"));
      const at = await toPage(page, button.viewport);
      const played = s.sounds.length;
      await touch(cdp, "touchStart", [at]);
      await frames(page, 3);
      await touch(cdp, "touchEnd", []);
      await frames(page, 3);
      const after = await state(page);
      check(after.sounds.length > played && await peek(page, "Module.twAudioState()") === "running",
        "a touched button is heard", JSON.stringify(after.sounds.slice(played)));
    }

    // Progress survives a reload: the record the game wrote comes back from browser storage.
    await until(page, "Module.twSavesWritten > 0", 20000).catch(() => {});
    const record = (await state(page)).record;
    await page.reload({ waitUntil: "domcontentloaded" });
    await waitFirstFrame(page);
    const after = (await state(page)).record;
    check(typeof record === "string" && record.includes("Level000") && after === record,
      "the record survives a reload", after);

    // The WebGL context lost and given back: the game goes on and draws again.
    await frames(page, 30);
    const frameBefore = await peek(page, "Module.twFrame");
    await page.evaluate(() => {
      const gl = document.getElementById("canvas").getContext("webgl2");
      window.twLoseContext = gl.getExtension("WEBGL_lose_context");
      window.twLoseContext.loseContext();
    });
    await sleep(500);
    await page.evaluate(() => window.twLoseContext.restoreContext());
    await sleep(1500);
    s = await state(page);
    const lostLogged = s.log.some((l) => l.text.includes("WebGL context was lost"));
    const back = s.log.some((l) => l.text.includes("WebGL context was restored"));
    const frameAfter = await peek(page, "Module.twFrame");
    check(lostLogged && back && frameAfter > frameBefore, "a lost WebGL context comes back and frames go on",
      `${lostLogged} ${back} ${frameBefore} ${frameAfter}`);
    // Drawn again: the canvas shows a picture, not the blank of a dead context.
    const grid = [];
    for (let i = 1; i < 10; i++) for (let j = 1; j < 10; j++) grid.push([i / 10, j / 10]);
    const lum = await darkestNear(page, grid, 0);
    const spread = Math.max(...lum) - Math.min(...lum);
    check(spread > 40, "the game is drawn again after the context came back", spread.toFixed(0));

    // Offline: with the server gone, the page loads from the service worker's cache.
    await until(page, "navigator.serviceWorker.controller !== null", 20000).catch(() => {});
    await server.close();
    await page.reload({ waitUntil: "domcontentloaded" });
    const offline = await waitFirstFrame(page, 30000).then(() => true, () => false);
    check(offline, "the game starts offline after the first visit");

    // A new build deployed on the same origin by a host that sends no Cache-Control and dates
    // its files before the old ones (copied with old dates): one reload brings it, and the page
    // open meanwhile is told rather than mixing builds.
    const oldBuild = await peek(page, "window.twBuild");
    const deploy = await secondDeploy(oldBuild);
    const server4 = await serve(deploy.dir, server.port);
    const step = (what) => { if (process.env.TW_DEBUG) console.log("update:", what); };
    step("served");
    await page.reload({ waitUntil: "domcontentloaded" });
    step("reloaded");
    const told = await until(page, "!document.getElementById('update').hidden || window.twBuild !== " +
      JSON.stringify(oldBuild), 60000).then(() => true, () => false);
    const openBuild = await peek(page, "window.twBuild");
    step(`told ${told}, open ${openBuild}`);
    if (!told) {
      step(JSON.stringify(await peek(page, `navigator.serviceWorker.getRegistration().then((r) => [
        !!navigator.serviceWorker.controller, r && r.active && r.active.state, r && !!r.installing,
        r && !!r.waiting]).then(async (x) => x.concat(await caches.keys()))`).catch((e) => e.message)));
    }
    if (told && openBuild === oldBuild) {
      // Still the old build, whole: it plays on until the player restarts.
      await waitFirstFrame(page);
      await frames(page, 5);
      check(true, "an open page is told a new version is ready and plays on");
      await page.reload({ waitUntil: "domcontentloaded" });
      step("reloaded again");
    }
    await waitFirstFrame(page, 30000).catch(() => {});
    step("first frame");
    const newBuild = await peek(page, "window.twBuild").catch(() => undefined);
    check(told && newBuild === deploy.build && (await state(page)).activeScene !== undefined,
      "a new deploy arrives within one reload", `${told} ${oldBuild} -> ${newBuild}, deployed ${deploy.build}`);
    await page.close();
    await server4.close();
    fs.rmSync(deploy.dir, { recursive: true, force: true });

    await twoTabs(browser, errors);
    await malformedRecords(browser, errors);
    await levelLink(browser, errors);

    // Storage that throws (private mode, no quota): the game starts, says so, plays in memory.
    const incognito = await browser.createBrowserContext();
    const server2 = await serve();
    const warned = [];
    const p2 = await phonePage(incognito, errors);
    p2.on("console", (m) => { if (m.type() === "warn" || m.type() === "warning") warned.push(m.text()); });
    await p2.emulateMediaFeatures([{ name: "prefers-reduced-motion", value: "reduce" }]);
    await p2.evaluateOnNewDocument(() => {
      Object.defineProperty(window, "indexedDB", { get() { return { open() { throw new DOMException("The quota has been exceeded.", "QuotaExceededError"); } }; } });
    });
    await p2.goto(server2.url, { waitUntil: "domcontentloaded" });
    // A tap while the page is still loading changes nothing and breaks nothing.
    const cdp2 = await p2.target().createCDPSession();
    await touch(cdp2, "touchStart", [{ x: 180, y: 320 }]);
    await touch(cdp2, "touchEnd", []);
    await waitFirstFrame(p2);
    const s2 = await waitState(p2, (x) => x.activeScene === "GameScene", "the game without storage", 60000);
    check(warned.some((w) => w.includes("browser storage")) &&
      s2.log.some((l) => l.level === "warning" && l.text.includes("saves stay in memory")),
      "throwing storage is logged and play goes on in memory", warned.join(" | "));
    // This phone asks for reduced motion (set before the page loaded): the game reads it at
    // start, and follows when the setting changes while it runs.
    const startMotion = s2.motion;
    await p2.emulateMediaFeatures([{ name: "prefers-reduced-motion", value: "no-preference" }]);
    const changed = await waitState(p2, (x) => x.motion && !x.motion.systemReduced, "motion back", 5000)
      .then((x) => x.motion, () => null);
    check(startMotion && startMotion.reduced && startMotion.systemReduced && changed && !changed.reduced,
      "the system's reduced motion is honoured, at start and when it changes",
      `${JSON.stringify(startMotion)} ${JSON.stringify(changed)}`);
    await p2.close();
    await server2.close();

    check(errors.length === 0, "no error on the console", errors.join(" | "));

    // A browser without WebGL 2 gets a message that says so, not a blank page.
    const noGl = await puppeteer.launch({ executablePath: chromium, headless: "new",
      args: ["--no-sandbox", "--disable-webgl", "--disable-webgl2"] });
    try {
      const server3 = await serve();
      const p3 = await noGl.newPage();
      await p3.goto(server3.url, { waitUntil: "load" });
      const text = await p3.$eval("#message", (e) => e.textContent);
      check(text.includes("WebGL 2"), "a browser without WebGL 2 is told so", text);
      await server3.close();
    } finally {
      await noGl.close();
    }
  } finally {
    await browser.close();
    await server.close().catch(() => {});
  }
}

// Two tabs of the game on one origin: the first keeps the saves; the second plays on what they
// held, writes nothing (not when hidden either) and says so on screen; when the first closes, the
// second starts again from what it saved and keeps the saves from then on.
async function twoTabs(browser, errors) {
  const context = await browser.createBrowserContext();
  const server = await serve();
  try {
    const a = await phonePage(context, errors);
    await a.goto(server.url, { waitUntil: "domcontentloaded" });
    await waitFirstFrame(a);
    await until(a, "Module.twSavesWritten > 0", 30000).catch(() => {});
    const storedBefore = JSON.stringify(await storedPrefs(a));
    const b = await phonePage(context, errors);
    await b.goto(server.url, { waitUntil: "domcontentloaded" });
    await waitFirstFrame(b);
    const told = await waitState(b, (x) => logged(x, "open in another tab").length === 1,
      "the second tab told", 20000).catch(() => null);
    const notice = told && told.ui.tree.find((e) => e.path.endsWith("SaveNotice/Visual/Label"));
    check(told && (await peek(a, "Module.twWriter")) === true &&
      (await peek(b, "Module.twWriter")) === false && notice && notice.active &&
      notice.text === "Playing in another tab: progress here is not saved",
      "a second tab plays without saving and says so on screen", JSON.stringify(notice));
    // Hidden (or closing), the second tab writes nothing over what the first saved.
    await peek(b, "Module._tw_web_save_now(), true");
    await frames(b, 10);
    await sleep(300);
    check((await peek(b, "Module.twSavesWritten")) === 0 &&
      JSON.stringify(await storedPrefs(a)) === storedBefore,
      "the second tab leaves the first tab's saves alone", JSON.stringify(await storedPrefs(a)).slice(0, 200));
    await a.close();
    const tookOver = await until(b, "window.Module && Module.twWriter === true && " +
      "Module.twFirstFrameMs !== undefined", 30000).then(() => true, () => false);
    const after = tookOver ? await state(b) : null;
    const noticeAfter = after && after.ui.tree.find((e) => e.path.endsWith("SaveNotice/Visual/Label"));
    check(tookOver && holdsRecord(JSON.parse(storedBefore), after.record) && noticeAfter &&
      !noticeAfter.active, "when the first tab closes the second starts again from its saves and " +
      "keeps them", `${tookOver} ${JSON.stringify(noticeAfter)}`);
    await b.close();
  } finally {
    await context.close();
    await server.close();
  }
}

// Records in browser storage that are not files or folders of the save folder: each is skipped
// (and, when in the save folder, kept aside under a key of its own), and the saves around it
// still load and are written, instead of the whole visit playing in memory.
async function malformedRecords(browser, errors) {
  const context = await browser.createBrowserContext();
  const server = await serve();
  try {
    const page = await phonePage(context, errors);
    await page.goto(server.url, { waitUntil: "domcontentloaded" });
    await waitFirstFrame(page);
    await until(page, "Module.twSavesWritten > 0", 30000).catch(() => {});
    const before = await storedPrefs(page);
    await peek(page, `new Promise((resolve) => {
      const open = indexedDB.open("/save");
      open.onsuccess = () => {
        const db = open.result;
        const tx = db.transaction(["FILE_DATA"], "readwrite");
        const store = tx.objectStore("FILE_DATA");
        const t = new Date();
        store.put({ timestamp: t, mode: 33188, contents: new Uint8Array([1]) }, "/elsewhere/x");
        store.put({ timestamp: t, mode: 4095 }, "/save/odd-mode");
        store.put({ timestamp: t, mode: 33188, contents: "not bytes" }, "/save/no-bytes");
        store.put({ timestamp: t, mode: 16877 }, "/save/analytics.jsonl");
        tx.oncomplete = () => { db.close(); resolve(true); };
      };
    })`);
    await page.reload({ waitUntil: "domcontentloaded" });
    await waitFirstFrame(page);
    const s = await waitState(page, (x) => x.activeScene !== "", "the game after the reload", 30000);
    const skipped = await peek(page, "Module.twStorageSkipped");
    const keys = await peek(page, `new Promise((resolve) => {
      const open = indexedDB.open("/save");
      open.onsuccess = () => {
        const req = open.result.transaction(["FILE_DATA"]).objectStore("FILE_DATA").getAllKeys();
        req.onsuccess = () => { open.result.close(); resolve(req.result); };
      };
    })`);
    const aside = keys.filter((k) => k.startsWith("tanglewire-aside:"));
    check(!(await peek(page, "Module.twStorageProblem")) && holdsRecord(before, s.record) &&
      skipped.length === 4 && logged(s, "is skipped and kept aside").length === 4 &&
      aside.length === 3 && keys.includes("/elsewhere/x") && !keys.includes("/save/odd-mode"),
      "malformed storage records are skipped and kept aside, the saves still load",
      `${JSON.stringify(skipped)} ${JSON.stringify(keys)}`);
    await page.close();
  } finally {
    await context.close();
    await server.close();
  }
}

// A `#level=CODE` address plays that level, on a first visit instead of the first level; an
// address that changes during the level waits in My levels' field, and nothing is kept.
async function levelLink(browser, errors) {
  const context = await browser.createBrowserContext();
  const server = await serve();
  try {
    const page = await phonePage(context, errors);
    await page.goto(server.url + "#level=AQQovxofqHlgAAAWPC_cWMQnmZknlg_J6OkIBYiLQQ",
      { waitUntil: "domcontentloaded" });
    await waitFirstFrame(page);
    const s = await waitState(page, (x) => x.activeScene === "GameScene" && x.level &&
      x.level.name === "Shared8B41" && x.ui.panel === "LevelPanel", "the linked level", 90000)
      .catch(() => null);
    check(s !== null, "a #level= link plays its level on a first visit");
    await peek(page, "(location.hash = '#level=AQQovx!', true)");
    const w = await waitState(page, (x) => x.myLevels && x.myLevels.waiting === "#level=AQQovx!",
      "the changed link waiting", 10000).catch(() => null);
    check(w !== null && w.level && w.level.name === "Shared8B41" && w.myLevels.levels.length === 0,
      "a link that changes during a level waits for My levels, and nothing is kept",
      w ? JSON.stringify(w.myLevels) : "");
    await page.close();
  } finally {
    await context.close();
    await server.close();
  }
}

// First frame after navigation, and the mean time of a drawn frame while a plug is carried.
async function measureFigures(browser, server) {
  // The last is a phone's 1080x1920 as a phone has it: 360x640 points at 3 pixels a point, where
  // the renderer draws the 3D scene at 2 pixels a point under a full-size UI.
  for (const [w, h, dpr] of [[1080, 1920, 1], [540, 960, 1], [360, 640, 3]]) {
    const context = await browser.createBrowserContext();
    const page = await phonePage(context, [], w, h, dpr);
    const t0 = Date.now();
    await page.goto(server.url, { waitUntil: "domcontentloaded" });
    const first = await waitFirstFrame(page);
    await waitState(page, (x) => x.activeScene === "GameScene" && stable(x), "a settled level", 90000);
    // A still level is not drawn again (its frames are run, not drawn), so the figure is taken
    // while a finger circles with a plug: every frame then reaches the canvas, as in play.
    const cdp = await page.target().createCDPSession();
    const s = await state(page);
    const at = await toPage(page, s.level.ropes[0].handles[0].viewport);
    await touch(cdp, "touchStart", [at]);
    const f0 = await peek(page, "Module.twFramesDrawn");
    const start = Date.now();
    for (let i = 0; Date.now() - start < 5000; i++) {
      const a = i * 0.2;
      await touch(cdp, "touchMove", [{ x: at.x + 20 * Math.cos(a), y: at.y - 30 + 20 * Math.sin(a) }]);
      await sleep(8);
    }
    const frames = (await peek(page, "Module.twFramesDrawn")) - f0;
    const ms = (Date.now() - start) / frames;
    await touch(cdp, "touchEnd", []);
    const size = dpr === 1 ? `${w}x${h}` : `${w}x${h} at ${dpr}x (${w * dpr}x${h * dpr} pixels)`;
    console.log(`${size}: first frame ${first.toFixed(0)} ms after navigation (${Date.now() - t0} ms wall), ` +
      `frame time ${ms.toFixed(1)} ms (${(1000 / ms).toFixed(1)} fps)`);
    await context.close();
  }
}

main().then(() => {
  if (failures > 0) {
    console.log(`browser test: ${failures} check(s) failed`);
    process.exit(1);
  }
}, (e) => {
  console.error("browser test:", e);
  process.exit(1);
});
