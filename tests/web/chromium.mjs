// Headless Chromium driven over its DevTools pipe, for the page tests and
// the page's CPU bench: start it, talk to its page, read its screenshots as
// pixels, type keys, touch the screen, measure the CPU its processes use,
// close it. Plain Node.js 18 (no npm packages).
//
// The DevTools protocol goes over a pair of pipes (--remote-debugging-pipe):
// Chromium reads commands from its file descriptor 3 and writes answers and
// events to its descriptor 4, each message JSON ended by a NUL byte. The
// page is reached through a session attached to its target (flatten: the
// session's id goes on each message).
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

import { decodePng } from '../../hosts/browser/png_image.mjs';

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// How long one DevTools command may take: a screenshot of a loaded
// machine's page takes a second or two, never this long.
const commandTimeoutMs = 30000;

// ---- a static server for the site ----
const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream' };

// Serves the folder on 127.0.0.1 (a secure context, so the service worker
// runs). requests counts what was asked for; stop() closes it for good, as a
// network that went away.
export async function serveSite(site) {
  site = path.resolve(site);
  const requests = [];
  const sockets = new Set();
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    requests.push(name);
    const file = path.join(site, path.normalize(name));
    if (!file.startsWith(site + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
    fs.createReadStream(file).pipe(res);
  });
  server.on('connection', (socket) => { sockets.add(socket); socket.on('close', () => sockets.delete(socket)); });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const origin = `http://127.0.0.1:${server.address().port}`;
  return {
    origin,
    url: `${origin}/index.html`,
    requests,
    stop() {
      server.close();
      for (const socket of sockets) socket.destroy();
    },
  };
}

// ---- Chromium ----
export async function launchChromium(executable, { width = 1300, height = 1000, extraArgs = [] } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'varna-chromium-'));
  const chromiumArgs = ['--headless', '--disable-gpu', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run', '--no-default-browser-check',
    '--disable-extensions', '--mute-audio', `--user-data-dir=${profile}`, '--remote-debugging-pipe',
    `--window-size=${width},${height}`, ...extraArgs, 'about:blank'];
  if (process.getuid && process.getuid() === 0) chromiumArgs.unshift('--no-sandbox');
  const child = spawn(executable, chromiumArgs, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'],
    env: { ...process.env, HOME: profile } });
  const browser = new Browser(child, profile);
  const version = await browser.send('Browser.getVersion', {}, null, 60000).catch((error) => {
    throw new Error(`Chromium gave no answer on its DevTools pipe (${error.message.split('\n')[0]}):\n${browser.log}`);
  });
  browser.version = version.product;
  const pageTarget = await waitFor('Chromium\'s page', async () =>
    (await browser.send('Target.getTargets', {}, null)).targetInfos.find((t) => t.type === 'page'), 30000);
  browser.pageSession = (await browser.send('Target.attachToTarget',
    { targetId: pageTarget.targetId, flatten: true }, null)).sessionId;
  await browser.send('Page.enable');
  await browser.send('Runtime.enable');
  return browser;
}

class Browser {
  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.log = '';
    this.pageLog = [];
    this.pageSession = null;
    this.nextId = 1;
    this.pending = new Map();
    this.lost = null;
    this.listeners = [];
    this.toChromium = child.stdio[3];
    const fromChromium = child.stdio[4];
    child.stderr.on('data', (d) => { this.log += d; });
    child.on('exit', (code, signal) => this.loseConnection(`Chromium ended (${code ?? signal})`));
    child.on('error', (error) => this.loseConnection(`Chromium did not start (${error.message})`));
    this.toChromium.on('error', (error) => this.loseConnection(`Chromium's command pipe broke (${error.message})`));
    fromChromium.on('error', (error) => this.loseConnection(`Chromium's answer pipe broke (${error.message})`));
    // Messages come in pieces of any size: bytes are kept until their NUL.
    let partial = [];
    fromChromium.on('data', (chunk) => {
      for (let end; (end = chunk.indexOf(0)) >= 0; chunk = chunk.subarray(end + 1)) {
        partial.push(chunk.subarray(0, end));
        const text = Buffer.concat(partial).toString('utf8');
        partial = [];
        this.onMessage(JSON.parse(text));
      }
      if (chunk.length) partial.push(chunk);
    });
    fromChromium.on('end', () => this.loseConnection('Chromium closed its DevTools pipe'));
  }

  loseConnection(why) {
    if (this.lost) return;
    this.lost = new Error(`${why}:\n${this.log}`);
    for (const { reject } of this.pending.values()) reject(this.lost);
    this.pending.clear();
  }

  onMessage(msg) {
    if (msg.id && this.pending.has(msg.id)) {
      const { resolve, reject } = this.pending.get(msg.id);
      this.pending.delete(msg.id);
      if (msg.error) reject(new Error(`${JSON.stringify(msg.error)}`)); else resolve(msg.result);
      return;
    }
    for (const listener of this.listeners) listener(msg);
    if (msg.sessionId !== this.pageSession) return;  // events of the browser itself
    if (msg.method === 'Runtime.consoleAPICalled') {
      this.pageLog.push(msg.params.args.map((a) => a.value ?? a.description).join(' '));
    } else if (msg.method === 'Runtime.exceptionThrown') {
      this.pageLog.push('exception: ' + JSON.stringify(msg.params.exceptionDetails.exception?.description
        ?? msg.params.exceptionDetails.text));
    }
  }

  // A command to the browser (sessionId null) or, by default, to the page.
  // Each has a deadline of its own: a Chromium that stops answering fails
  // the test at once, with the command it did not answer, rather than when
  // the test's own time runs out.
  send(method, params = {}, sessionId = this.pageSession, timeoutMs = commandTimeoutMs) {
    if (this.lost) return Promise.reject(this.lost);
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    this.toChromium.write(JSON.stringify(message) + '\0');
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.pending.delete(id);
        reject(new Error(`Chromium did not answer ${method} within ${timeoutMs / 1000} s`));
      }, timeoutMs);
      const settle = (f) => (value) => { clearTimeout(timer); f(value); };
      this.pending.set(id, { resolve: settle(resolve), reject: settle(reject) });
    });
  }

  async evaluate(expression) {
    const r = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description ?? r.exceptionDetails.text}`);
    return r.result.value;
  }

  // The page's size in CSS pixels, its device pixel ratio, touch or not.
  async emulate({ width, height, deviceScaleFactor = 1, mobile = false, touch = false }) {
    await this.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor, mobile });
    await this.send('Emulation.setTouchEmulationEnabled', { enabled: touch, maxTouchPoints: touch ? 5 : 1 });
  }

  async navigate(url) {
    await this.send('Page.navigate', { url });
  }

  // The page, or the part of it in clip ({x, y, width, height} in CSS
  // pixels), in device pixels.
  async screenshot(clip = null) {
    const params = { format: 'png' };
    if (clip) params.clip = { ...clip, scale: 1 };
    const r = await this.send('Page.captureScreenshot', params);
    const png = Buffer.from(r.data, 'base64');
    return { ...decodePng(png, 'Chromium\'s screenshot'), png };
  }

  // ---- keys, clicks, touches ----
  async press(name) {
    const k = keyOf(name);
    const modifiers = k.modifiers || 0;  // 8: Shift
    await this.send('Input.dispatchKeyEvent', { type: k.text ? 'keyDown' : 'rawKeyDown', key: k.key, code: k.code,
      windowsVirtualKeyCode: k.vk, text: k.text, unmodifiedText: k.text, modifiers });
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', key: k.key, code: k.code, windowsVirtualKeyCode: k.vk, modifiers });
  }

  async typeText(text) {
    for (const c of text) await this.press(c);
  }

  async click(x, y) {
    await this.send('Input.dispatchMouseEvent', { type: 'mousePressed', x, y, button: 'left', clickCount: 1 });
    await this.send('Input.dispatchMouseEvent', { type: 'mouseReleased', x, y, button: 'left', clickCount: 1 });
  }

  async tap(x, y) {
    await this.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
    await this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  // The centre of an element on the page, in CSS pixels; null when it is
  // not shown.
  async centreOf(selector) {
    return this.evaluate(`(() => { const e = document.querySelector(${JSON.stringify(selector)});
      if (!e) return null; const r = e.getBoundingClientRect();
      return r.width > 0 && r.height > 0 ? [r.left + r.width / 2, r.top + r.height / 2] : null; })()`);
  }

  // ---- CPU ----
  // Seconds of CPU (user and system) used so far by each of Chromium's
  // processes, by pid, with the kind of process ("browser", "renderer",
  // "gpu-process", "utility" ...).
  processTimes() {
    const ticks = 100;  // USER_HZ, which /proc reports in on Linux
    const children = new Map();
    for (const entry of fs.readdirSync('/proc')) {
      if (!/^\d+$/.test(entry)) continue;
      try {
        const stat = fs.readFileSync(`/proc/${entry}/stat`, 'latin1');
        const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
        children.set(Number(entry), { ppid: Number(fields[1]), cpu: (Number(fields[11]) + Number(fields[12])) / ticks });
      } catch { /* the process ended meanwhile */ }
    }
    const times = new Map();
    const visit = (pid) => {
      const p = children.get(pid);
      if (!p) return;
      let kind = 'browser';
      try {
        const match = /--type=([a-z-]+)/.exec(fs.readFileSync(`/proc/${pid}/cmdline`, 'latin1'));
        if (match) kind = match[1];
        if (kind === 'utility') {
          const sub = /--utility-sub-type=([A-Za-z.]+)/.exec(fs.readFileSync(`/proc/${pid}/cmdline`, 'latin1'));
          if (sub) kind = sub[1].replace(/^.*\./, '').replace(/Service$/, '').toLowerCase();
        }
      } catch { /* ended */ }
      times.set(pid, { kind, cpu: p.cpu });
      for (const [child, q] of children) if (q.ppid === pid) visit(child);
    };
    visit(this.child.pid);
    return times;
  }

  // Closed as a browser is, its helper processes with it, before its profile
  // is removed; killed when it does not close.
  async close() {
    await new Promise((resolve) => {
      let finished = false;
      const done = () => {
        if (finished) return;
        finished = true;
        try { fs.rmSync(this.profile, { recursive: true, force: true, maxRetries: 10 }); } catch {}
        resolve();
      };
      if (this.child.exitCode !== null || this.child.signalCode !== null) { done(); return; }
      this.child.on('exit', done);
      this.send('Browser.close', {}, null).catch(() => {});
      setTimeout(() => this.child.kill(), 2000);
      setTimeout(done, 5000);
    });
  }
}

// CPU used between two processTimes(), as a share of one core over seconds,
// in all and by kind of process.
export function cpuShare(before, after, seconds) {
  const byKind = {};
  let all = 0;
  for (const [pid, { kind, cpu }] of after) {
    const used = cpu - (before.get(pid)?.cpu ?? 0);
    byKind[kind] = (byKind[kind] || 0) + used;
    all += used;
  }
  const percent = (s) => 100 * s / seconds;
  return { all: percent(all), byKind: Object.fromEntries(Object.entries(byKind).map(([k, v]) => [k, percent(v)])) };
}

// ---- waiting ----
export async function waitFor(what, predicate, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await predicate();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting ${timeoutMs / 1000} s for ${what} (last: ${JSON.stringify(value)})`);
    await sleep(50);
  }
}

// ---- keys ----
const named = {
  Enter: { code: 'Enter', key: 'Enter', vk: 13, text: '\r' }, Escape: { code: 'Escape', key: 'Escape', vk: 27 },
  Space: { code: 'Space', key: ' ', vk: 32, text: ' ' }, Tab: { code: 'Tab', key: 'Tab', vk: 9 },
  ArrowRight: { code: 'ArrowRight', key: 'ArrowRight', vk: 39 }, ArrowDown: { code: 'ArrowDown', key: 'ArrowDown', vk: 40 },
  ':': { code: 'Semicolon', key: ':', vk: 186, text: ':', modifiers: 8 },
  '\\': { code: 'Backslash', key: '\\', vk: 220, text: '\\' },
  F12: { code: 'F12', key: 'F12', vk: 123 },
  ArrowLeft: { code: 'ArrowLeft', key: 'ArrowLeft', vk: 37 }, ArrowUp: { code: 'ArrowUp', key: 'ArrowUp', vk: 38 },
  Home: { code: 'Home', key: 'Home', vk: 36 }, PageDown: { code: 'PageDown', key: 'PageDown', vk: 34 },
  F1: { code: 'F1', key: 'F1', vk: 112 }, F5: { code: 'F5', key: 'F5', vk: 116 },
  End: { code: 'End', key: 'End', vk: 35 }, PageUp: { code: 'PageUp', key: 'PageUp', vk: 33 },
  Insert: { code: 'Insert', key: 'Insert', vk: 45 }, F10: { code: 'F10', key: 'F10', vk: 121 },
  '+': { code: 'Equal', key: '+', vk: 187, text: '+', modifiers: 8 }, '-': { code: 'Minus', key: '-', vk: 189, text: '-' },
};
function keyOf(name) {
  if (named[name]) return named[name];
  const upper = name.toUpperCase();  // one letter or digit
  return { code: /[0-9]/.test(name) ? 'Digit' + name : 'Key' + upper, key: name, vk: upper.charCodeAt(0), text: name };
}
