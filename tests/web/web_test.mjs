// The web version played in headless Chromium, as a player would: the page
// is served from 127.0.0.1, the start overlay clicked, keys typed through the
// DevTools protocol, and what is on the page checked in screenshots: the
// settings menu, the first level's board (against LEV0.dat), the speaker's
// click, the farewell line and a second game from "Play again".
//
// usage: node --experimental-websocket web_test.mjs --site DIR --data DIR
//             --chromium PATH --out DIR
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
for (const need of ['site', 'data', 'chromium', 'out']) {
  if (!args[need]) { console.error(`web_test: --${need} is needed`); process.exit(2); }
}
args.site = path.resolve(args.site);
fs.mkdirSync(args.out, { recursive: true });

const failures = [];
let passed = 0;
function check(ok, what) {
  if (ok) { passed++; console.log(`ok   ${what}`); } else { failures.push(what); console.log(`FAIL ${what}`); }
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// ---- a static server for the site ----
const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
  const file = path.join(args.site, path.normalize(name));
  if (!file.startsWith(args.site + path.sep) || !fs.existsSync(file)) { res.writeHead(404); res.end(); return; }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const siteUrl = `http://127.0.0.1:${server.address().port}/index.html`;

// ---- Chromium and its DevTools connection ----
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'varna-chromium-'));
const chromiumArgs = ['--headless', '--disable-gpu', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--no-first-run', '--no-default-browser-check',
  '--disable-extensions', '--mute-audio', `--user-data-dir=${profile}`, '--remote-debugging-port=0',
  '--window-size=1300,1000', 'about:blank'];
if (process.getuid && process.getuid() === 0) chromiumArgs.unshift('--no-sandbox');
const chromium = spawn(args.chromium, chromiumArgs, { stdio: ['ignore', 'ignore', 'pipe'],
  env: { ...process.env, HOME: profile } });
let chromiumLog = '';
const wsUrl = await new Promise((resolve, reject) => {
  const timer = setTimeout(() => reject(new Error('Chromium gave no DevTools address:\n' + chromiumLog)), 20000);
  chromium.stderr.on('data', (d) => {
    chromiumLog += d;
    const m = /DevTools listening on (ws:\/\/\S+)/.exec(chromiumLog);
    if (m) { clearTimeout(timer); resolve(m[1]); }
  });
  chromium.on('exit', (code) => reject(new Error(`Chromium ended (${code}):\n${chromiumLog}`)));
});
const devtoolsPort = new URL(wsUrl).port;

const watchdog = setTimeout(() => { console.error('web_test: took too long'); finish(1); }, 150000);
function finish(code) {
  clearTimeout(watchdog);
  server.close();
  const done = () => {
    try { fs.rmSync(profile, { recursive: true, force: true }); } catch {}
    process.exit(code);
  };
  if (chromium.exitCode !== null) done();
  chromium.on('exit', done);
  chromium.kill();
  setTimeout(done, 5000);
}

const targets = await (await fetch(`http://127.0.0.1:${devtoolsPort}/json/list`)).json();
const pageTarget = targets.find((t) => t.type === 'page');
// Node's own WebSocket where it has one (20 with --experimental-websocket,
// 22 and later); else Debian's node-ws (Node 18 of Debian 12).
function webSocketClass() {
  if (globalThis.WebSocket) return globalThis.WebSocket;
  const require = createRequire(import.meta.url);
  for (const name of ['ws', '/usr/share/nodejs/ws']) {
    try { return require(name); } catch { /* the next place */ }
  }
  throw new Error('no WebSocket: Node 22, or Debian\'s node-ws (install-deps.sh test installs it)');
}
const WebSocketClass = webSocketClass();
const socket = new WebSocketClass(pageTarget.webSocketDebuggerUrl);
await new Promise((r, j) => { socket.onopen = r; socket.onerror = j; });
let nextId = 1;
const pending = new Map();
const pageLog = [];
socket.onmessage = (event) => {
  const msg = JSON.parse(event.data);
  if (msg.id && pending.has(msg.id)) {
    const { resolve, reject } = pending.get(msg.id);
    pending.delete(msg.id);
    if (msg.error) reject(new Error(JSON.stringify(msg.error))); else resolve(msg.result);
  } else if (msg.method === 'Runtime.consoleAPICalled') {
    pageLog.push(msg.params.args.map((a) => a.value ?? a.description).join(' '));
  } else if (msg.method === 'Runtime.exceptionThrown') {
    pageLog.push('exception: ' + JSON.stringify(msg.params.exceptionDetails.exception?.description
      ?? msg.params.exceptionDetails.text));
  }
};
function send(method, params = {}) {
  const id = nextId++;
  socket.send(JSON.stringify({ id, method, params }));
  return new Promise((resolve, reject) => pending.set(id, { resolve, reject }));
}
async function evaluate(expression) {
  const r = await send('Runtime.evaluate', { expression, returnByValue: true });
  return r.result.value;
}
async function waitFor(what, predicate, timeoutMs = 15000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await predicate();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what} (last: ${JSON.stringify(value)})`);
    await sleep(50);
  }
}

// ---- screenshots as pixels ----
function decodePng(buffer) {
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
async function screenshot(name) {
  const r = await send('Page.captureScreenshot', { format: 'png' });
  const png = Buffer.from(r.data, 'base64');
  if (name) fs.writeFileSync(path.join(args.out, name), png);
  return decodePng(png);
}
function pixel(shot, x, y) {
  const i = (Math.round(y) * shot.width + Math.round(x)) * 3;
  return [shot.rgb[i], shot.rgb[i + 1], shot.rgb[i + 2]];
}
const near = (p, q, tolerance = 8) => p.every((v, i) => Math.abs(v - q[i]) <= tolerance);
const hex = (p) => '#' + p.map((v) => v.toString(16).padStart(2, '0')).join('');

const palette = [[0, 0, 0], [0, 0, 170], [0, 170, 0], [0, 170, 170], [170, 0, 0], [170, 0, 170], [170, 85, 0],
  [170, 170, 170], [85, 85, 85], [85, 85, 255], [85, 255, 85], [85, 255, 255], [255, 85, 85], [255, 85, 255],
  [255, 255, 85], [255, 255, 255]];

// Where the canvas is on the page, and the machine's pixel (x, y) in it.
let area = null;
async function readArea() {
  area = JSON.parse(await evaluate(
    'JSON.stringify((r => ({x: r.left, y: r.top, w: r.width, h: r.height}))(document.getElementById("screen").getBoundingClientRect()))'));
}
function graphicsPoint(x, y) { return [area.x + (x + 0.5) * area.w / 640, area.y + (y + 0.5) * area.h / 480]; }
// Text mode: 80x25 cells of 8x16 pixels (640x400) in the same 4:3 area.
function textPoint(x, y) { return [area.x + (x + 0.5) * area.w / 640, area.y + (y + 0.5) * area.h / 400]; }

// Pixels of one text row (1..25), columns from..to, sorted by colour.
function textRowColours(shot, row, fromColumn = 1, toColumn = 80) {
  const counts = new Map();
  for (let y = (row - 1) * 16; y < row * 16; y++) {
    for (let x = (fromColumn - 1) * 8; x < toColumn * 8; x++) {
      const key = hex(pixel(shot, ...textPoint(x, y)));
      counts.set(key, (counts.get(key) || 0) + 1);
    }
  }
  return counts;
}

// ---- keys ----
const named = {
  Enter: { code: 'Enter', key: 'Enter', vk: 13, text: '\r' }, Escape: { code: 'Escape', key: 'Escape', vk: 27 },
  Space: { code: 'Space', key: ' ', vk: 32, text: ' ' }, ArrowRight: { code: 'ArrowRight', key: 'ArrowRight', vk: 39 },
  ':': { code: 'Semicolon', key: ':', vk: 186, text: ':', modifiers: 8 },
  '\\': { code: 'Backslash', key: '\\', vk: 220, text: '\\' },
};
async function press(name) {
  let k = named[name];
  if (!k) {  // one letter or digit
    const upper = name.toUpperCase();
    k = { code: /[0-9]/.test(name) ? 'Digit' + name : 'Key' + upper, key: name, vk: upper.charCodeAt(0), text: name };
  }
  const modifiers = k.modifiers || 0;  // 8: Shift
  await send('Input.dispatchKeyEvent', { type: k.text ? 'keyDown' : 'rawKeyDown', key: k.key, code: k.code,
    windowsVirtualKeyCode: k.vk, text: k.text, unmodifiedText: k.text, modifiers });
  await send('Input.dispatchKeyEvent', { type: 'keyUp', key: k.key, code: k.code, windowsVirtualKeyCode: k.vk, modifiers });
}
async function typeText(text) {
  for (const c of text) await press(c);
}
async function click(x, y) {
  await send('Input.dispatchMouseEvent', { type: 'mousePressed', x, y, button: 'left', clickCount: 1 });
  await send('Input.dispatchMouseEvent', { type: 'mouseReleased', x, y, button: 'left', clickCount: 1 });
}
const presents = () => evaluate('varnaPage.presents');
// A key, then the screen's next change (or the given time).
async function pressAndSettle(name, settleMs = 150) {
  const before = await presents();
  await press(name);
  await waitFor(`a new screen after ${name}`, async () => (await presents()) > before, 5000).catch(() => {});
  await sleep(settleMs);
}

// ---- the game ----
try {
  await send('Page.enable');
  await send('Runtime.enable');
  await send('Emulation.setDeviceMetricsOverride', { width: 1300, height: 1000, deviceScaleFactor: 1, mobile: false });
  const navigated = Date.now();
  await send('Page.navigate', { url: siteUrl });
  await waitFor('the page to load the game', async () => (await evaluate('window.varnaPage && varnaPage.state')) === 'ready', 30000);
  const loadedMs = Date.now() - navigated;

  await readArea();
  check(area.w === 1280 && area.h === 960, `the screen fills the page at a whole factor: ${area.w}x${area.h} (1280x960)`);
  await screenshot('web_overlay.png');

  // The start overlay: a click starts the sound and the game.
  const clicked = Date.now();
  await click(650, 500);
  const menuShot = await waitFor('the settings menu', async () => {
    if ((await evaluate('varnaPage.screenHeight')) !== 400) return null;
    const shot = await screenshot();
    return (textRowColours(shot, 1).get('#ffffff') || 0) > 100 ? shot : null;
  });
  const toMenuMs = Date.now() - clicked;
  fs.writeFileSync(path.join(args.out, 'web_menu.png'), Buffer.from((await send('Page.captureScreenshot', { format: 'png' })).data, 'base64'));
  const timing = JSON.parse(await evaluate('JSON.stringify(varnaPage)'));
  console.log(`time: page load to game ready ${Math.round(timing.readyMs - timing.loadStartMs)} ms in the page ` +
    `(${loadedMs} ms from navigation); click to menu on screen ${Math.round(timing.firstPresentMs - timing.startMs)} ms ` +
    `in the page (${toMenuMs} ms seen in screenshots)`);
  check(timing.state === 'running', 'the game runs after the click');
  check(await evaluate('document.getElementById("overlay").hidden'), 'the overlay is gone');
  // Menu: white text on black in rows 1 to 3, nothing below.
  for (const row of [1, 2, 3]) {
    const colours = textRowColours(menuShot, row, 1, 28);
    check((colours.get('#ffffff') || 0) > 50, `menu row ${row} has white text (${colours.get('#ffffff') || 0} pixels)`);
  }
  const empty = textRowColours(menuShot, 12);
  check(empty.size === 1 && empty.has('#000000'), `menu row 12 is black (${[...empty.keys()].join(' ')})`);

  // Continuous update off (typed "2" and "n"), so the board stays as loaded;
  // Esc leaves the menu, Space the two title screens and the level card.
  await pressAndSettle('2');
  await pressAndSettle('n');
  const menuNo = await screenshot('web_menu_no.png');
  const nPixels = textRowColours(menuNo, 2, 32, 32);
  check(nPixels.size > 1, `the answer to item 2 is shown (${[...nPixels.keys()].join(' ')})`);
  await pressAndSettle('Escape', 300);
  check((await evaluate('varnaPage.screenHeight')) === 480, 'graphics mode after the menu');
  await screenshot('web_title.png');
  await pressAndSettle('Space', 300);
  await pressAndSettle('Space', 300);
  await screenshot('web_level_card.png');
  await pressAndSettle('Space', 100);

  // The first level's board: cell (row, col) stands at (45 col, 45 row),
  // 46 pixels wide; its colour is LEV0.dat's byte minus 200. Sampled near
  // the cell's left edge, clear of the cursor block in its middle.
  const level = fs.readFileSync(path.join(args.data, 'LEV0.dat'));
  const boardShot = await waitFor('the first level\'s board', async () => {
    const shot = await screenshot();
    let matching = 0;
    for (let row = 1; row <= 8; row++) for (let col = 1; col <= 8; col++) {
      if (near(pixel(shot, ...graphicsPoint(45 * col + 5, 45 * row + 22)), palette[level[(row - 1) * 8 + col - 1] - 200])) matching++;
    }
    return matching === 64 ? shot : null;
  }, 10000).catch(() => null);
  const playShot = boardShot || await screenshot();
  fs.writeFileSync(path.join(args.out, 'web_play.png'), Buffer.from((await send('Page.captureScreenshot', { format: 'png' })).data, 'base64'));
  const wrong = [];
  for (let row = 1; row <= 8; row++) for (let col = 1; col <= 8; col++) {
    const expected = palette[level[(row - 1) * 8 + col - 1] - 200];
    for (const [dx, dy] of [[5, 22], [22, 5], [40, 22], [22, 40]]) {
      const seen = pixel(playShot, ...graphicsPoint(45 * col + dx, 45 * row + dy));
      if (!near(seen, expected)) wrong.push(`(${row},${col})+${dx},${dy} ${hex(seen)} not ${hex(expected)}`);
    }
  }
  check(wrong.length === 0, `the 64 board cells show LEV0.dat's colours${wrong.length ? ': ' + wrong.slice(0, 5).join('; ') : ''}`);
  // Cell outlines: black around coloured cells, dark grey around black ones.
  const outline = pixel(playShot, ...graphicsPoint(45 * 1 + 20, 45 * 1));
  const firstColour = level[0] - 200;
  check(near(outline, palette[firstColour !== 0 ? 0 : 8]), `cell (1,1) has its outline (${hex(outline)})`);

  // Sound on (S), then a cursor key: its click is 100 Hz for 5 ms, placed
  // 5 ms apart on the audio clock.
  await pressAndSettle('s', 50);
  const tonesBefore = await evaluate('varnaPage.tones.length');
  await pressAndSettle('ArrowRight', 200);
  const tones = (await evaluate('JSON.stringify(varnaPage.tones)')) && JSON.parse(await evaluate('JSON.stringify(varnaPage.tones)')).slice(tonesBefore);
  check(tones.length === 2 && tones[0][0] === 100 && tones[1][0] === 0,
    `the cursor key's click: tone 100 Hz, then silence (${JSON.stringify(tones)})`);
  if (tones.length === 2) {
    const audioGap = (tones[1][2] - tones[0][2]) * 1000;
    check(Math.abs(tones[1][1] - tones[0][1] - 5) < 0.01 && Math.abs(audioGap - 5) < 0.1,
      `the click lasts 5 ms (${(tones[1][1] - tones[0][1]).toFixed(3)} ms speaker time, ${audioGap.toFixed(3)} ms audio time)`);
  }

  // Esc quits: the farewell line in text mode, and the page offers another game.
  await pressAndSettle('Escape', 200);
  await waitFor('the end of the game', async () => (await evaluate('varnaPage.state')) === 'ended', 5000);
  const farewell = await screenshot('web_farewell.png');
  const end = JSON.parse(await evaluate('JSON.stringify({code: varnaPage.exitCode, message: varnaPage.message, again: !document.getElementById("again").hidden, text: document.getElementById("status").textContent})'));
  check(end.code === 0 && end.message === '', `the game ended with exit code 0 (${end.code}, "${end.message}")`);
  check(end.again, `"Play again" is offered (status: "${end.text}")`);
  check((await evaluate('varnaPage.screenHeight')) === 400, 'the farewell is in text mode');
  const row1 = textRowColours(farewell, 1, 1, 45);
  check((row1.get('#ffffff') || 0) > 100 && (row1.get('#0000aa') || 0) > 100,
    `farewell row 1 is white on blue (${row1.get('#ffffff') || 0} white, ${row1.get('#0000aa') || 0} blue pixels)`);
  const after = textRowColours(farewell, 1, 47, 80);
  check(after.size === 1 && after.has('#000000'), `farewell row 1 is black after its text (${[...after.keys()].join(' ')})`);
  const row2 = textRowColours(farewell, 2);
  check(row2.size === 1 && row2.has('#000000'), 'farewell row 2 is black');

  // Play again: the menu comes back.
  const again = JSON.parse(await evaluate('JSON.stringify((r => [r.left + r.width / 2, r.top + r.height / 2])(document.getElementById("again").getBoundingClientRect()))'));
  await click(again[0], again[1]);
  const secondMenu = await waitFor('the menu of a second game', async () => {
    if ((await evaluate('varnaPage.state')) !== 'running') return null;
    const shot = await screenshot();
    const colours = textRowColours(shot, 1, 1, 28);
    return (colours.get('#ffffff') || 0) > 50 && !colours.has('#0000aa') ? shot : null;
  }, 5000).catch(() => null);
  check(secondMenu !== null, 'Play again starts a new game at the settings menu');
  if (secondMenu) fs.writeFileSync(path.join(args.out, 'web_menu_again.png'), Buffer.from((await send('Page.captureScreenshot', { format: 'png' })).data, 'base64'));

  // A data path that names no folder: the missing-data-files notice, white
  // on red, awaits a line with the blinking cursor; then the game ends and
  // the notice stays on the page.
  await pressAndSettle('1');
  await typeText('c:\\nowhere\\');
  await pressAndSettle('Enter');
  await pressAndSettle('Escape', 300);
  const notice = await screenshot('web_missing_data.png');
  const heading = textRowColours(notice, 1, 1, 47);
  check((heading.get('#ffffff') || 0) > 100 && (heading.get('#aa0000') || 0) > 100,
    `the missing-data notice's heading is white on red (${heading.get('#ffffff') || 0} white, ${heading.get('#aa0000') || 0} red pixels)`);
  // The cursor blinks: screenshots a quarter second apart differ in one
  // character cell only.
  // On a loaded machine the page may be slow to paint: shots go on for up to
  // four seconds, and a few more after the first change.
  const blinkShots = [await screenshot()];
  let box = null;
  let changedShots = 0;
  const blinkDeadline = Date.now() + 4000;
  while (Date.now() < blinkDeadline && changedShots < 3) {
    await sleep(90);
    const shot = await screenshot();
    blinkShots.push(shot);
    let changed = false;
    for (let y = 0; y < shot.height; y++) for (let x = 0; x < shot.width; x++) {
      const i = (y * shot.width + x) * 3;
      if (shot.rgb[i] !== blinkShots[0].rgb[i] || shot.rgb[i + 1] !== blinkShots[0].rgb[i + 1] || shot.rgb[i + 2] !== blinkShots[0].rgb[i + 2]) {
        box = box ? [Math.min(box[0], x), Math.min(box[1], y), Math.max(box[2], x), Math.max(box[3], y)] : [x, y, x, y];
        changed = true;
      }
    }
    if (changed) changedShots++;
  }
  const cellW = area.w / 80, cellH = area.h / 25;
  check(box !== null && box[2] - box[0] < cellW + 2 && box[3] - box[1] < cellH + 2,
    `the cursor blinks within one character cell (${box ? `${box[2] - box[0] + 1}x${box[3] - box[1] + 1} pixels at ${box[0]},${box[1]}` : 'no change'})`);
  await pressAndSettle('Enter', 200);
  await waitFor('the end of the second game', async () => (await evaluate('varnaPage.state')) === 'ended', 5000);
  check((await evaluate('varnaPage.exitCode')) === 0, 'the notice ends the game with exit code 0');
  const kept = textRowColours(await screenshot(), 1, 1, 47);
  check((kept.get('#aa0000') || 0) > 100, 'the notice stays on the page after the end');
  const errors = pageLog.filter((l) => /exception|error|abort/i.test(l));
  check(errors.length === 0, `no errors on the page${errors.length ? ': ' + errors.join(' | ') : ''}`);
} catch (error) {
  failures.push(String(error.message || error));
  console.log(`FAIL ${error.message || error}`);
}
if (failures.length) console.log('page log:\n  ' + pageLog.join('\n  '));
console.log(`${passed} passed, ${failures.length} failed`);
finish(failures.length ? 1 : 0);
