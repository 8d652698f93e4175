// Headless Chromium driven through the DevTools protocol over its own pipe
// (--remote-debugging-pipe: requests on fd 3, answers on fd 4, each JSON text ended by
// a NUL), and a static file server on the loopback address for the page under test.

import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join, normalize } from "node:path";

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".mjs": "text/javascript",
  ".wasm": "application/wasm", ".data": "application/octet-stream", ".png": "image/png",
  ".json": "application/json", ".webmanifest": "application/manifest+json",
};

// Serves `root` on 127.0.0.1 at a free port; resolves to { url, close }. `routes` maps a
// path ("/echo") to a handler (request, response, url) answering instead of a file.
export function serve(root, routes = {}) {
  const server = createServer((request, response) => {
    const url = new URL(request.url, "http://x");
    if (routes[url.pathname]) return routes[url.pathname](request, response, url);
    const path = normalize(decodeURIComponent(url.pathname));
    let file = join(root, path);
    try {
      if (statSync(file).isDirectory()) file = join(file, "index.html");
      const body = readFileSync(file);
      response.writeHead(200, { "Content-Type": TYPES[extname(file)] || "application/octet-stream",
                                "Cache-Control": "no-cache" });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((done) => {
      server.close(done);
      server.closeAllConnections();
    }),
  })));
}

export class Browser {
  // Starts Chromium with a fresh profile; `extra` adds command-line switches.
  static async launch(extra = []) {
    const profile = mkdtempSync(join(tmpdir(), "runner-chromium-"));
    const args = [
      "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
      "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", "--disable-quic",
      "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
      "--disable-backgrounding-occluded-windows", "--autoplay-policy=no-user-gesture-required",
      `--user-data-dir=${profile}`, "--remote-debugging-pipe", ...extra, "about:blank",
    ];
    if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
    const child = spawn(process.env.CHROMIUM || "chromium", args,
                        { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"] });
    const browser = new Browser(child, profile);
    const { targetInfos } = await browser.send("Target.getTargets");
    const page = targetInfos.find((t) => t.type === "page");
    const { sessionId } = await browser.send("Target.attachToTarget",
                                             { targetId: page.targetId, flatten: true });
    browser.session = sessionId;
    await browser.page("Page.enable");
    await browser.page("Runtime.enable");
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.waiting = new Map();
    this.console = [];
    this.stderr = "";
    child.stderr.on("data", (d) => { this.stderr += d; });
    // A closing browser breaks the pipes; what is still waiting is rejected on exit.
    child.stdio[3].on("error", () => {});
    child.stdio[4].on("error", () => {});
    let pending = Buffer.alloc(0);
    child.stdio[4].on("data", (chunk) => {
      pending = Buffer.concat([pending, chunk]);
      let end;
      while ((end = pending.indexOf(0)) >= 0) {
        this.receive(JSON.parse(pending.subarray(0, end).toString()));
        pending = pending.subarray(end + 1);
      }
    });
    child.on("exit", () => {
      for (const { reject } of this.waiting.values()) reject(new Error("chromium exited:\n" + this.stderr));
      this.waiting.clear();
    });
  }

  receive(message) {
    if (message.id && this.waiting.has(message.id)) {
      const { resolve, reject, method } = this.waiting.get(message.id);
      this.waiting.delete(message.id);
      if (message.error) reject(new Error(`${method}: ${message.error.message}`));
      else resolve(message.result);
    } else if (message.method === "Runtime.consoleAPICalled") {
      this.console.push(message.params.args.map((a) => a.value ?? a.description).join(" "));
    } else if (message.method === "Runtime.exceptionThrown") {
      this.console.push("exception: " + message.params.exceptionDetails.exception?.description);
    }
  }

  send(method, params = {}, sessionId) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { resolve, reject, method });
      this.child.stdio[3].write(JSON.stringify(message) + "\0");
    });
  }

  // A command to the page's session.
  page(method, params = {}) {
    return this.send(method, params, this.session);
  }

  // The value of a JavaScript expression in the page (awaited when a promise).
  async evaluate(expression) {
    const { result, exceptionDetails } = await this.page("Runtime.evaluate",
        { expression, returnByValue: true, awaitPromise: true });
    if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.exception?.description}`);
    return result.value;
  }

  // Polls `expression` until it is truthy; its value, or an error after `seconds`.
  async waitFor(expression, seconds, what) {
    const until = Date.now() + seconds * 1000;
    for (;;) {
      const value = await this.evaluate(expression).catch(() => undefined);
      if (value) return value;
      if (Date.now() > until) throw new Error(`timed out after ${seconds} s waiting for ${what || expression}`);
      await sleep(100);
    }
  }

  // Asks the browser to close (it then ends its own helper processes and stops writing
  // the profile), stops it if it has not within five seconds, and removes the profile.
  async close() {
    const exited = new Promise((done) => (this.child.exitCode !== null ? done() : this.child.on("exit", done)));
    this.send("Browser.close").catch(() => {});
    const timer = setTimeout(() => this.child.kill(), 5000);
    await exited;
    clearTimeout(timer);
    rmSync(this.profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  }
}

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
