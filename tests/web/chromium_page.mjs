// The web version's page in headless Chromium, for the page tests: the
// site served from 127.0.0.1, Chromium driven over its DevTools pipe
// (--remote-debugging-pipe: commands on its file descriptor 3, answers and
// events on 4, each message JSON ended by a NUL byte), screenshots decoded
// to pixels, and the machine's pixels found on the page. Plain Node.js 18,
// no npm packages.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export const palette = [[0, 0, 0], [0, 0, 170], [0, 170, 0], [0, 170, 170], [170, 0, 0], [170, 0, 170], [170, 85, 0],
  [170, 170, 170], [85, 85, 85], [85, 85, 255], [85, 255, 85], [85, 255, 255], [255, 85, 85], [255, 85, 255],
  [255, 255, 85], [255, 255, 255]];
export const near = (p, q, tolerance = 8) => p.every((v, i) => Math.abs(v - q[i]) <= tolerance);
export const hex = (p) => '#' + p.map((v) => v.toString(16).padStart(2, '0')).join('');
// Which of the 16 colours a pixel is; -1 for none.
export const colourNumber = (p) => palette.findIndex((q) => near(p, q, 2));
// Rec. 601 grey, as a greyscale copy of a shot has it.
export const grey = (p) => Math.round(0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]);

export function decodePng(buffer) {
  let pos = 8, width = 0, height = 0, colourType = 0;
  const idat = [];
  while (pos < buffer.length) {
    const length = buffer.readUInt32BE(pos);
    const type = buffer.toString('latin1', pos + 4, pos + 8);
    const data = buffer.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0); height = data.readUInt32BE(4); colourType = data[9];
      if (data[8] !== 8 || data[12] !== 0 || (colourType !== 2 && colourType !== 6)) throw new Error('unexpected PNG');
    } else if (type === 'IDAT') idat.push(data);
    pos += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const bpp = colourType === 6 ? 4 : 3, stride = width * bpp;
  const out = Buffer.alloc(width * height * 3);
  let prev = Buffer.alloc(stride), line = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= bpp ? line[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
      let v = src[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) { const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      line[i] = v & 255;
    }
    for (let x = 0; x < width; x++) line.copy(out, (y * width + x) * 3, x * bpp, x * bpp + 3);
    [prev, line] = [line, prev];
  }
  return { width, height, rgb: out };
}

// A PNG of RGB bytes (for the greyscale copies the tests keep).
export function encodePng(width, height, rgb) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes) => {
    let c = 0xffffffff;
    for (const b of bytes) c = crcTable[(c ^ b) & 255] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, 'latin1');
    const tail = Buffer.alloc(4);
    tail.writeUInt32BE(crc(Buffer.concat([head.subarray(4), data])), 0);
    return Buffer.concat([head, data, tail]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; header[9] = 2;
  const raw = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; y++) rgb.copy(raw, y * (width * 3 + 1) + 1, y * width * 3, (y + 1) * width * 3);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

// Serves the site, starts Chromium and attaches to its page. Returns what
// a test drives the page with; close() ends it all.
export async function openPage({ site, chromium: chromiumPath, out, width = 1300, height = 1000 }) {
  site = path.resolve(site);
  fs.mkdirSync(out, { recursive: true });
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
    '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(site, path.normalize(name));
    if (!file.startsWith(site + path.sep) || !fs.existsSync(file)) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const url = `http://127.0.0.1:${server.address().port}/index.html`;

  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'varna-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run', '--no-default-browser-check',
    '--disable-extensions', '--mute-audio', `--user-data-dir=${profile}`, '--remote-debugging-pipe',
    `--window-size=${width},${height}`, 'about:blank'];
  if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
  const chromium = spawn(chromiumPath, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'],
    env: { ...process.env, HOME: profile } });
  const toChromium = chromium.stdio[3], fromChromium = chromium.stdio[4];
  let chromiumLog = '';
  chromium.stderr.on('data', (d) => { chromiumLog += d; });

  let nextId = 1;
  const pending = new Map();
  const pageLog = [];
  let pageSession = null;
  let connectionLost = null;
  const loseConnection = (why) => {
    if (connectionLost) return;
    connectionLost = new Error(`${why}:\n${chromiumLog}`);
    for (const { reject } of pending.values()) reject(connectionLost);
    pending.clear();
  };
  chromium.on('exit', (code, signal) => loseConnection(`Chromium ended (${code ?? signal})`));
  chromium.on('error', (error) => loseConnection(`Chromium did not start (${error.message})`));
  toChromium.on('error', (error) => loseConnection(`Chromium's command pipe broke (${error.message})`));
  fromChromium.on('error', (error) => loseConnection(`Chromium's answer pipe broke (${error.message})`));
  const onMessage = (msg) => {
    if (msg.id && pending.has(msg.id)) {
      const { resolve, reject } = pending.get(msg.id);
      pending.delete(msg.id);
      if (msg.error) reject(new Error(JSON.stringify(msg.error))); else resolve(msg.result);
    } else if (msg.sessionId === pageSession && msg.method === 'Runtime.consoleAPICalled') {
      pageLog.push(msg.params.args.map((a) => a.value ?? a.description).join(' '));
    } else if (msg.sessionId === pageSession && msg.method === 'Runtime.exceptionThrown') {
      pageLog.push('exception: ' + JSON.stringify(msg.params.exceptionDetails.exception?.description
        ?? msg.params.exceptionDetails.text));
    }
  };
  let partial = [];
  fromChromium.on('data', (chunk) => {
    for (let end; (end = chunk.indexOf(0)) >= 0; chunk = chunk.subarray(end + 1)) {
      partial.push(chunk.subarray(0, end));
      const text = Buffer.concat(partial).toString('utf8');
      partial = [];
      onMessage(JSON.parse(text));
    }
    if (chunk.length) partial.push(chunk);
  });
  fromChromium.on('end', () => loseConnection('Chromium closed its DevTools pipe'));

  const send = (method, params = {}, sessionId = pageSession) => {
    if (connectionLost) return Promise.reject(connectionLost);
    const id = nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    toChromium.write(JSON.stringify(message) + '\0');
    return new Promise((resolve, reject) => pending.set(id, { resolve, reject }));
  };
  const evaluate = async (expression) => {
    const r = await send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${JSON.stringify(r.exceptionDetails.exception?.description)}`);
    return r.result.value;
  };
  const waitFor = async (what, predicate, timeoutMs = 20000) => {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const value = await predicate();
      if (value) return value;
      if (Date.now() > end) throw new Error(`timed out waiting ${timeoutMs / 1000} s for ${what} (last: ${JSON.stringify(value)})`);
      await sleep(50);
    }
  };
  const screenshot = async (name) => {
    const r = await send('Page.captureScreenshot', { format: 'png' });
    const png = Buffer.from(r.data, 'base64');
    if (name) fs.writeFileSync(path.join(out, name), png);
    return { ...decodePng(png), png };
  };
  const save = (shot, name) => { if (shot) fs.writeFileSync(path.join(out, name), shot.png); };
  // Screenshots until one passes the test; null when none has by the
  // deadline (the caller's check then fails).
  const waitForScreen = (what, test, timeoutMs = 20000) => waitFor(what, async () => {
    const shot = await screenshot();
    return test(shot) ? shot : null;
  }, timeoutMs).catch((error) => { console.log(`note: ${error.message}`); return null; });
  const click = async (x, y) => {
    await send('Input.dispatchMouseEvent', { type: 'mousePressed', x, y, button: 'left', clickCount: 1 });
    await send('Input.dispatchMouseEvent', { type: 'mouseReleased', x, y, button: 'left', clickCount: 1 });
  };
  const clickElement = async (id) => {
    const [x, y] = JSON.parse(await evaluate(`JSON.stringify((r => [r.left + r.width / 2, r.top + r.height / 2])(document.getElementById(${JSON.stringify(id)}).getBoundingClientRect()))`));
    await click(x, y);
  };
  const pressKey = async (key, code, vk) => {
    await send('Input.dispatchKeyEvent', { type: 'rawKeyDown', key, code, windowsVirtualKeyCode: vk });
    await send('Input.dispatchKeyEvent', { type: 'keyUp', key, code, windowsVirtualKeyCode: vk });
  };
  // Where the canvas is on the page, and the machine's pixel (x, y) in it:
  // graphics mode is 640x480, text mode 640x400 (80x25 cells of 8x16), in
  // the same 4:3 area.
  let area = null;
  const readArea = async () => {
    area = JSON.parse(await evaluate(
      'JSON.stringify((r => ({x: r.left, y: r.top, w: r.width, h: r.height}))(document.getElementById("screen").getBoundingClientRect()))'));
    return area;
  };
  const graphicsPoint = (x, y) => [area.x + (x + 0.5) * area.w / 640, area.y + (y + 0.5) * area.h / 480];
  const textPoint = (x, y) => [area.x + (x + 0.5) * area.w / 640, area.y + (y + 0.5) * area.h / 400];
  const pixelOf = (shot, x, y) => {
    const i = (Math.round(y) * shot.width + Math.round(x)) * 3;
    return [shot.rgb[i], shot.rgb[i + 1], shot.rgb[i + 2]];
  };
  const graphicsPixel = (shot, x, y) => pixelOf(shot, ...graphicsPoint(x, y));
  const textPixel = (shot, x, y) => pixelOf(shot, ...textPoint(x, y));

  const close = () => new Promise((resolve) => {
    server.close();
    const done = () => {
      try { fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10 }); } catch {}
      resolve();
    };
    if (chromium.exitCode !== null) { done(); return; }
    chromium.on('exit', done);
    // Closed as a browser is, its helper processes with it, before its
    // profile is removed; killed when it does not close.
    send('Browser.close', {}, null).catch(() => {});
    setTimeout(() => chromium.kill(), 2000);
    setTimeout(done, 5000);
  });

  const version = await Promise.race([send('Browser.getVersion', {}, null),
    sleep(60000).then(() => { throw new Error(`Chromium gave no answer on its DevTools pipe in 60 s:\n${chromiumLog}`); })]);
  const pageTarget = await waitFor('Chromium\'s page', async () =>
    (await send('Target.getTargets', {}, null)).targetInfos.find((t) => t.type === 'page'), 30000);
  pageSession = (await send('Target.attachToTarget', { targetId: pageTarget.targetId, flatten: true }, null)).sessionId;
  await send('Page.enable');
  await send('Runtime.enable');
  await send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });

  return { url, version, send, evaluate, waitFor, screenshot, save, waitForScreen, click, clickElement, pressKey,
    readArea, graphicsPixel, textPixel, pageLog, close, get area() { return area; } };
}
