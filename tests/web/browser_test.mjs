// The web build played in headless Chromium at a phone's size (540 x 960 points, device
// pixel ratio 2, touch): real touch events charge, steer and throw; the built-in player
// wins stage 1; a reload keeps the saved stage; a frame drawn in the browser matches
// the native headless screenshot of the same frame; the same seed gives the same state
// dump as the native run; the web platform's own MD5 and web requests over the
// browser's fetch are right (WEB_CHECK_DIR, a page of their own). Also reports frame
// times and the page's download size.
//
//   node tests/web/browser_test.mjs SITE_DIR NATIVE_BUILD_DIR [WEB_CHECK_DIR]
//
// Prints one line per check and "N passed, N failed" at the end; exit code 1 on a failure.

import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync, mkdirSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { gzipSync } from "node:zlib";
import { Browser, serve, sleep } from "./chromium.mjs";
import { decodePng } from "./png.mjs";

const site = resolve(process.argv[2] || "build-web/site");
const nativeBuild = resolve(process.argv[3] || "build");
const runner = join(nativeBuild, "app", "runner");
const webCheckSite = resolve(process.argv[4] || join(site, "..", "web-check"));
const out = resolve(site, "..", "test-web");
rmSync(out, { recursive: true, force: true });
mkdirSync(out, { recursive: true });

let passed = 0, failed = 0;
function check(name, ok, detail = "") {
  console.log(`${ok ? "PASS" : "FAIL"} ${name}${detail ? ": " + detail : ""}`);
  ok ? passed++ : failed++;
}

// Paths (a.b[2].c) where two JSON values differ.
function differences(a, b, path = "", found = []) {
  if (typeof a !== typeof b || Array.isArray(a) !== Array.isArray(b) || (a === null) !== (b === null)) {
    found.push(path);
  } else if (a && typeof a === "object") {
    const keys = new Set([...Object.keys(a), ...Object.keys(b)]);
    for (const k of keys) differences(a[k], b[k], Array.isArray(a) ? `${path}[${k}]` : path ? `${path}.${k}` : k, found);
  } else if (a !== b) {
    found.push(`${path} (${JSON.stringify(a)} / ${JSON.stringify(b)})`);
  }
  return found;
}

function nativeRun(args) {
  const data = mkdtempSync(join(tmpdir(), "runner-native-"));
  try {
    const started = process.hrtime.bigint();
    execFileSync(runner, ["--headless", "--data-dir", data, ...args], { stdio: ["ignore", "ignore", "pipe"] });
    return Number(process.hrtime.bigint() - started) / 1e6;
  } finally {
    rmSync(data, { recursive: true, force: true });
  }
}

const server = await serve(site);
const browser = await Browser.launch();
const dump = () => browser.evaluate("runner.stateDump()");

async function open(query, status = "running", seconds = 60) {
  const navigated = await browser.page("Page.navigate", { url: server.url + query });
  if (navigated.errorText) throw new Error(`${query || "the page"}: ${navigated.errorText}`);
  await browser.waitFor(`window.runner && runner.status() !== "loading" && runner.status()`, seconds, `${query} to start`);
  const reached = await browser.waitFor(`["${status}", "failed"].includes(runner.status()) && runner.status()`, seconds, `${query} to be ${status}`);
  if (reached === "failed") throw new Error(`${query}: the page failed:\n${browser.console.join("\n")}`);
}

// A file of the data folder as IndexedDB keeps it (emscripten's IDBFS: a database named
// after the mount point, files by path in its FILE_DATA store); null when it is not there.
function storedFile(path) {
  return browser.evaluate(`new Promise((resolve, reject) => {
    const opened = indexedDB.open("/data");
    opened.onerror = () => reject(opened.error);
    opened.onsuccess = () => {
      const got = opened.result.transaction("FILE_DATA").objectStore("FILE_DATA").get(${JSON.stringify(path)});
      got.onerror = () => reject(got.error);
      got.onsuccess = () => resolve(got.result ? new TextDecoder().decode(got.result.contents) : null);
    };
  })`);
}

// A run compared with a native one starts as that one does, from an empty data folder:
// what earlier runs kept (the stage, the events already sent once) is removed.
async function clearSavedData() {
  await browser.waitFor("!window.runner || !runner.savePending()", 10, "the saves to reach IndexedDB");
  await browser.page("Page.navigate", { url: "about:blank" });
  await browser.page("Storage.clearDataForOrigin", { origin: new URL(server.url).origin, storageTypes: "indexeddb" });
}

// Past the logo scene: the stage is built and its loading cover gone.
async function openGame(query) {
  await open(query);
  await browser.waitFor(`(d => d.scene === "GameScene" && d.runner && d.loader.done)(runner.stateDump())`, 60,
                        `${query || "the page"} to show the stage`);
}

async function touch(type, points) {
  await browser.page("Input.dispatchTouchEvent", { type, touchPoints: points.map(([x, y], id) => ({ x, y, id })) });
}

async function screenshot(file) {
  const { data } = await browser.page("Page.captureScreenshot", { format: "png" });
  const bytes = Buffer.from(data, "base64");
  writeFileSync(join(out, file), bytes);
  return decodePng(bytes);
}

try {
  await browser.page("Emulation.setDeviceMetricsOverride", { width: 540, height: 960, deviceScaleFactor: 2, mobile: true });
  await browser.page("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });

  // --- Touch: press charges, a sideways drag steers, release throws. -------------
  await openGame("?seed=1");
  await sleep(500);
  const before = await dump();
  await touch("touchStart", [[270, 700]]);
  await sleep(1200);
  const held = await dump();
  check("a press starts the run and charges the head",
        held.runner.isMove && held.runner.isCharge && held.head && held.head.chargeLevel > 0,
        `isMove ${held.runner.isMove}, isCharge ${held.runner.isCharge}, chargeLevel ${held.head?.chargeLevel}`);
  for (let i = 1; i <= 10; i++) {
    await touch("touchMove", [[270 + 12 * i, 700]]);
    await sleep(40);
  }
  await sleep(300);
  const dragged = await dump();
  const moved = dragged.runner.position[0] - held.runner.position[0];
  check("a drag to the right steers the runner right", moved > 0.2, `x ${held.runner.position[0].toFixed(2)} -> ${dragged.runner.position[0].toFixed(2)}`);
  await touch("touchEnd", []);
  await sleep(250);
  const released = await dump();
  check("releasing throws the head", released.thrownHeads > before.thrownHeads,
        `${before.thrownHeads} -> ${released.thrownHeads} thrown head(s)`);
  await screenshot("touch.png");

  // --- Two fingers: the first one's drag no longer steers. ------------------------
  await touch("touchStart", [[270, 700]]);
  await sleep(300);
  await touch("touchStart", [[270, 700], [100, 300]]);
  await sleep(300);
  const twoDown = await dump();
  for (let i = 1; i <= 10; i++) {
    await touch("touchMove", [[270 - 12 * i, 700], [100, 300]]);
    await sleep(40);
  }
  await sleep(300);
  const twoDragged = await dump();
  const twoMoved = twoDragged.runner.position[0] - twoDown.runner.position[0];
  check("a drag with a second finger down does not steer", Math.abs(twoMoved) < 0.05,
        `x ${twoDown.runner.position[0].toFixed(2)} -> ${twoDragged.runner.position[0].toFixed(2)}`);
  await touch("touchEnd", []);

  // --- The built-in player wins stage 1; the save survives a reload. --------------
  const started = Date.now();
  await open("?autoplay&stage=1&until-stage=2", "ended", 300);
  const won = await dump();
  check("autoplay reaches stage 2", won.user.stage === 2,
        `saved stage ${won.user.stage} after ${((Date.now() - started) / 1000).toFixed(0)} s`);
  await browser.waitFor("!runner.savePending()", 10, "the save to reach IndexedDB");
  // The services' record grows line by line (no thread writes it in a page); what the
  // run recorded must have reached IndexedDB too.
  const record = (await storedFile("/data/analytics.jsonl") || "").split("\n").filter((line) => line);
  check("the services' record of the run reaches IndexedDB",
        record.length > 0 && record.every((line) => JSON.parse(line).service),
        `${record.length} line(s)${record.length ? ", the last: " + record.at(-1) : ""}`);
  await openGame("");
  const reloaded = await dump();
  check("a reload finds the saved stage", reloaded.user.stage === 2, `saved stage ${reloaded.user.stage}`);

  // --- The same frame as the native headless screenshot. ---------------------------
  const frames = 240;  // the stage, a second after the logo scene
  await clearSavedData();
  await open(`?fixed-step&stage=1&frames=${frames}`, "ended");
  await sleep(300);
  const web = await screenshot("web-frame.png");
  nativeRun(["--stage", "1", "--frames", String(frames), "--screenshot", join(out, "native-frame.png")]);
  const native = decodePng(readFileSync(join(out, "native-frame.png")));
  check("the browser draws at the native headless size", web.width === native.width && web.height === native.height,
        `${web.width}x${web.height} / ${native.width}x${native.height}`);
  if (web.width === native.width && web.height === native.height) {
    // Mean absolute difference per channel (0-255), and the share of pixels more than
    // 48 apart in some channel: the two software rasterisers differ in edges and
    // texture filtering, not in the scene. A blank page differs by far more.
    let sum = 0, far = 0, lumaSum = 0, lumaSquares = 0;
    const n = web.width * web.height;
    for (let i = 0; i < n; i++) {
      let worst = 0;
      for (let c = 0; c < 3; c++) {
        const d = Math.abs(web.rgba[i * 4 + c] - native.rgba[i * 4 + c]);
        sum += d;
        worst = Math.max(worst, d);
      }
      if (worst > 48) far++;
      const luma = (web.rgba[i * 4] + web.rgba[i * 4 + 1] + web.rgba[i * 4 + 2]) / 3;
      lumaSum += luma;
      lumaSquares += luma * luma;
    }
    const mean = sum / (3 * n), farShare = far / n;
    const spread = Math.sqrt(lumaSquares / n - (lumaSum / n) ** 2);
    check("the browser's frame is a picture, not blank", spread > 20, `brightness spread ${spread.toFixed(1)}`);
    check("the browser's frame matches the native one", mean < 6 && farShare < 0.03,
          `mean difference ${mean.toFixed(2)} / 255, ${(100 * farShare).toFixed(2)} % of pixels more than 48 apart`);
  }

  // --- The same seed gives the same run; frame times beside the native ones. ------
  const parityFrames = 600;
  const query = `?fixed-step&autoplay&stage=1&seed=5&frames=${parityFrames}`;
  await clearSavedData();
  await open(query, "ended", 300);
  const webDump = await dump();
  const stats = await browser.evaluate("runner.frameStats()");
  const nativeFile = join(out, "native-dump.json");
  const nativeMs = nativeRun(["--autoplay", "--stage", "1", "--seed", "5", "--frames", String(parityFrames),
                              "--dump-state", nativeFile, "--screenshot", join(out, "native-last.png")]);
  writeFileSync(join(out, "web-dump.json"), JSON.stringify(webDump, null, 2) + "\n");
  // The one thing the browser's clock decides: which music track plays. The browser's
  // OpenAL plays in real time, and a software-drawn page takes far longer than 600
  // sixtieths of a second, so its first track may have ended; the headless run's sound
  // is mixed frame by frame. Everything else must agree.
  const diff = differences(webDump, JSON.parse(readFileSync(nativeFile, "utf8")))
      .filter((path) => !path.startsWith("audio.music "));
  check(`${parityFrames} frames of autoplay with seed 5 dump the same state as natively`, diff.length === 0,
        diff.length ? `${diff.length} difference(s): ${diff.slice(0, 8).join("; ")}` : "identical");
  const nativeFrame = nativeMs / parityFrames;
  for (const [name, what] of [["work", "each frame's own work (game step and drawing calls)"],
                              ["interval", "time between animation frames (drawing included)"]]) {
    const p = stats[name];
    console.log(`browser, ${what}, ms over ${p.count} frames: mean ${p.mean.toFixed(2)}, p50 ${p.p50.toFixed(2)}, ` +
                `p90 ${p.p90.toFixed(2)}, p99 ${p.p99.toFixed(2)}, max ${p.max.toFixed(2)}`);
  }
  console.log(`native headless, drawing every frame at 1080 x 1920 and keeping it: ${nativeFrame.toFixed(2)} ms a frame ` +
              `(${(nativeMs / 1000).toFixed(1)} s for ${parityFrames} frames, start-up included); ` +
              `browser / native: ${(stats.interval.mean / nativeFrame).toFixed(2)} (frame interval), ` +
              `${(stats.work.mean / nativeFrame).toFixed(2)} (frame work)`);
  writeFileSync(join(out, "frame-times.json"), JSON.stringify({ browser: stats, nativeFrameMs: nativeFrame }, null, 2) + "\n");

  // --- Offline: with the server gone, the service worker's copy plays. -------------
  await browser.waitFor("navigator.serviceWorker.ready.then(() => caches.match('runner.data')).then((r) => !!r)",
                        60, "the service worker to keep the page");
  await server.close();
  await openGame("?seed=2");
  check("the page plays offline from the service worker's copy", (await dump()).runner !== null);

  // --- Download size. ---------------------------------------------------------------
  let total = 0;
  for (const file of readdirSync(site, { recursive: true })) {
    if (!/\.(wasm|data|js|html|webmanifest|png)$/.test(file)) continue;
    total += gzipSync(readFileSync(join(site, file)), { level: 9 }).length;
  }
  check("the page downloads in under 10 MB (gzip)", total < 10 * 1024 * 1024, `${(total / 1024 / 1024).toFixed(2)} MB`);

  // --- The web platform's own MD5, and web requests over fetch against routes of a
  // loopback server. -------------------------------------------------------------------
  // /echo answers 201 with what the form held; /big answers more than the engine keeps;
  // /slow never answers, and notes when the browser gives the request up.
  const givenUp = new Set();
  const checkServer = await serve(webCheckSite, {
    "/echo": async (request, response) => {
      const chunks = [];
      for await (const chunk of request) chunks.push(chunk);
      const form = await new Response(Buffer.concat(chunks), { headers: { "content-type": request.headers["content-type"] } }).formData();
      const parts = [];
      for (const [name, value] of form) {
        parts.push(typeof value === "string" ? `${name}=${value}`
                                             : `${name}=${value.name} ${value.type} ${(await value.text()).length} bytes`);
      }
      response.writeHead(201, { "Content-Type": "text/plain" });
      response.end(`${request.method} ${parts.join("; ")}`);
    },
    "/big": (request, response) => {
      response.writeHead(200, { "Content-Type": "text/plain" });
      response.end("x".repeat(1536 * 1024));
    },
    "/slow": (request, response, url) => {
      response.on("close", () => { if (!response.writableEnded) givenUp.add(url.searchParams.get("name")); });
    },
  });
  try {
    const navigated = await browser.page("Page.navigate", { url: checkServer.url });
    if (navigated.errorText) throw new Error(`the web platform's check page: ${navigated.errorText}`);
    const outcome = await browser.waitFor("window.webCheck", 30, "the web platform's checks to end");
    const wrong = outcome.md5.filter(({ input, md5 }) => md5 !== createHash("md5").update(input, "utf8").digest("hex"));
    check("MD5 digests match Node's for the standard's inputs, UTF-8 text and block edges",
          outcome.md5.length >= 12 && wrong.length === 0,
          `${outcome.md5.length - wrong.length} of ${outcome.md5.length} right` +
          (wrong.length ? `; wrong: ${wrong.map((w) => JSON.stringify(w.input.slice(0, 20))).join(", ")}` : ""));
    const { reply, tooLong, timeout, cancel } = outcome;
    // WebRequestResult: 1 success, 2 connection error, 4 reply too large, 5 aborted.
    check("a reply's status and body come back", reply.result === 1 && reply.status === 201 &&
          reply.body === "POST player=Ada; log=runner.log text/plain 9 bytes", JSON.stringify(reply));
    check("a reply longer than the engine keeps ends as too large, its start kept",
          tooLong.result === 4 && tooLong.status === 200 && tooLong.bodySize === 1024 * 1024, JSON.stringify(tooLong));
    check("a request past its total timeout ends as timed out, and the browser lets go",
          timeout.result === 2 && timeout.error === "timed out" && timeout.seconds >= 0.9 && givenUp.has("timeout"),
          `${JSON.stringify(timeout)}, given up: ${givenUp.has("timeout")}`);
    check("a cancelled request stays aborted, and the browser lets go",
          cancel.result === 5 && cancel.status === 0 && givenUp.has("cancel") && outcome.inFlight === 0,
          `${JSON.stringify(cancel)}, given up: ${givenUp.has("cancel")}, in flight ${outcome.inFlight}`);
  } finally {
    await checkServer.close();
  }
} catch (error) {
  check("the browser run", false, error.message);
  if (browser.console.length) console.log(browser.console.slice(-20).join("\n"));
} finally {
  await browser.close();
  await server.close().catch(() => {});
}
console.log(`screenshots and dumps: ${out}`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
