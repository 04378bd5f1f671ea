// What the page tests share: their arguments, the site served from
// 127.0.0.1 and a headless Chromium to play it in, checks that count, a
// deadline for the whole test, and the game's screen read back from
// screenshots (the machine's pixels at their place on the page, text rows
// and cells, the palette).
//
// A test is   await runPageTest('name', async (t) => { ... });
// and is run as   node TEST.mjs --site DIR --data DIR --chromium PATH --out DIR
import fs from 'node:fs';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { launchChromium, serveSite, sleep, waitFor } from './chromium.mjs';

export { sleep, waitFor };

export const palette = [[0, 0, 0], [0, 0, 170], [0, 170, 0], [0, 170, 170], [170, 0, 0], [170, 0, 170], [170, 85, 0],
  [170, 170, 170], [85, 85, 85], [85, 85, 255], [85, 255, 85], [85, 255, 255], [255, 85, 85], [255, 85, 255],
  [255, 255, 85], [255, 255, 255]];

export const near = (p, q, tolerance = 8) => p.every((v, i) => Math.abs(v - q[i]) <= tolerance);
export const hex = (p) => '#' + p.map((v) => v.toString(16).padStart(2, '0')).join('');
export const count = (colours, key) => colours.get(key) || 0;
const sameArea = (a, b) => a === b || (a && b && a.x === b.x && a.y === b.y && a.w === b.w && a.h === b.h);
export const total = (colours) => [...colours.values()].reduce((a, b) => a + b, 0);
// White text on black, with the greys that smoothing makes at its edges.
const isGrey = (key) => key.slice(1, 3) === key.slice(3, 5) && key.slice(3, 5) === key.slice(5, 7);
export const whiteOnBlack = (colours) => colours.has('#ffffff') && [...colours.keys()].every(isGrey);

// The screenshot's pixel at (x, y) in the page's CSS pixels (a shot holds
// device pixels, scale of them to a CSS pixel, from the page's point
// originX, originY on).
export function pixel(shot, x, y) {
  const scale = shot.scale || 1;
  const px = Math.min(shot.width - 1, Math.max(0, Math.floor((x - (shot.originX || 0)) * scale)));
  const py = Math.min(shot.height - 1, Math.max(0, Math.floor((y - (shot.originY || 0)) * scale)));
  const i = (py * shot.width + px) * 3;
  return [shot.rgb[i], shot.rgb[i + 1], shot.rgb[i + 2]];
}

// Another program run to its end, within a deadline of its own: its
// status, stdout and stderr. One that does not end in time, or cannot be
// started, fails the test with a message that names it.
export function runTool(what, command, args, timeoutMs = 60000) {
  const run = spawnSync(command, args, { encoding: 'utf8', timeout: timeoutMs, killSignal: 'SIGKILL' });
  if (run.error && run.error.code === 'ETIMEDOUT') throw new Error(`${what} (${command}) did not end within ${timeoutMs / 1000} s`);
  if (run.error) throw new Error(`${what} (${command}) could not be run: ${run.error.message}`);
  return run;
}

export async function runPageTest(name, body, { timeoutMs = 170000, width = 1300, height = 1000 } = {}) {
  const args = {};
  for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
  for (const need of ['site', 'chromium', 'out']) {
    if (!args[need]) { console.error(`${name}: --${need} is needed`); process.exit(2); }
  }
  fs.mkdirSync(args.out, { recursive: true });

  const failures = [];
  let passed = 0;
  const site = await serveSite(args.site);
  let browser = null;
  let finished = false;
  const finish = async (code) => {
    if (finished) return;
    finished = true;
    site.stop();
    if (browser) await browser.close();
    process.exit(code);
  };
  const watchdog = setTimeout(() => {
    console.log(`FAIL ${name} took longer than ${timeoutMs / 1000} s (${passed} passed, failed: ${failures.join(' | ') || 'none'})`);
    finish(1);
  }, timeoutMs);

  try {
    browser = await launchChromium(args.chromium, { width, height });
    console.log(`browser: ${browser.version}, Node.js ${process.version}`);
    const t = new PageTest(browser, site, args, (ok, what) => {
      if (ok) { passed++; console.log(`ok   ${what}`); } else { failures.push(what); console.log(`FAIL ${what}`); }
      return ok;
    }, width, height);
    await t.emulate({ width, height });
    await body(t);
    const errors = browser.pageLog.filter((l) => /exception|error|abort/i.test(l));
    t.check(errors.length === 0, `no errors on the page${errors.length ? ': ' + errors.join(' | ') : ''}`);
  } catch (error) {
    failures.push(String(error.message || error));
    console.log(`FAIL ${error.stack || error}`);
  }
  clearTimeout(watchdog);
  if (failures.length && browser) console.log('page log:\n  ' + browser.pageLog.join('\n  '));
  console.log(`${passed} passed, ${failures.length} failed`);
  await finish(failures.length ? 1 : 0);
}

class PageTest {
  constructor(browser, site, args, check, width, height) {
    this.browser = browser;
    this.site = site;
    this.args = args;
    this.check = check;
    this.area = null;
    this.viewport = { width, height, deviceScaleFactor: 1 };
  }

  // The page's size in CSS pixels, its device pixel ratio, touch or not.
  async emulate(viewport) {
    this.viewport = { deviceScaleFactor: 1, ...viewport };
    await this.browser.emulate(this.viewport);
  }

  evaluate(expression) { return this.browser.evaluate(expression); }
  page() { return this.evaluate('JSON.parse(JSON.stringify(window.varnaPage || null))'); }
  state() { return this.evaluate('window.varnaPage && varnaPage.state'); }
  screenHeight() { return this.evaluate('varnaPage.screenHeight'); }
  press(name) { return this.browser.press(name); }
  typeText(text) { return this.browser.typeText(text); }

  // The whole page; with shootScreenOnly set, only the canvas (a phone's
  // page is three times as many pixels as its screen). The page lays itself
  // out again whenever its bar changes (a new game, the end's buttons, a
  // playback), so the canvas's place is read afresh for every shot, before
  // and after it, and a shot taken while the place moved is taken again: a
  // shot always holds the place its pixels were read at (shot.area, also
  // this.area until the next shot), never one read earlier.
  async screenshot(name) {
    let shot = null;
    for (let attempt = 1; !shot; attempt++) {
      const before = await this.readArea();
      const clip = this.shootScreenOnly && before ? { x: before.x, y: before.y, width: before.w, height: before.h } : null;
      const taken = await this.browser.screenshot(clip);
      const after = await this.readArea();
      if (sameArea(before, after) || attempt === 20) {
        shot = taken;
        shot.area = after;
        shot.originX = clip ? clip.x : 0;
        shot.originY = clip ? clip.y : 0;
      } else {
        await sleep(50);
      }
    }
    shot.scale = (this.viewport.deviceScaleFactor || 1);
    if (name) this.save(shot, name);
    return shot;
  }
  async wholePage(name) {
    const shouldClip = this.shootScreenOnly;
    this.shootScreenOnly = false;
    try {
      return await this.screenshot(name);
    } finally {
      this.shootScreenOnly = shouldClip;
    }
  }
  save(shot, name) { if (shot) fs.writeFileSync(path.join(this.args.out, name), shot.png); }

  // Screenshots until one passes the test; null when none has by the
  // deadline (the caller's check then fails).
  async waitForScreen(what, test, timeoutMs = 30000) {
    return waitFor(what, async () => {
      const shot = await this.screenshot();
      return test(shot) ? shot : null;
    }, timeoutMs).catch((error) => { console.log(`note: ${error.message}`); return null; });
  }

  async load(url = this.site.url) {
    await this.browser.navigate(url);
    await waitFor('the page to load the game', async () => (await this.state()) === 'ready', 60000);
  }

  // Where the canvas is on the page now, in CSS pixels.
  async readArea() {
    this.area = await this.evaluate('(e => e && (r => ({x: r.left, y: r.top, w: r.width, h: r.height}))' +
      '(e.getBoundingClientRect()))(document.getElementById("screen"))');
    return this.area;
  }

  // The machine's pixel (x, y) on the page: graphics mode 640x480, text
  // mode 80x25 cells of 8x16 pixels (640x400) in the same 4:3 area.
  // The place is the one a shot was taken at (shot.area) where one is given.
  graphicsPoint(x, y, area = this.area) { return [area.x + (x + 0.5) * area.w / 640, area.y + (y + 0.5) * area.h / 480]; }
  textPoint(x, y, area = this.area) { return [area.x + (x + 0.5) * area.w / 640, area.y + (y + 0.5) * area.h / 400]; }

  // Pixels of one text row (1..25), columns from..to, by colour.
  textRowColours(shot, row, fromColumn = 1, toColumn = 80) {
    const counts = new Map();
    for (let y = (row - 1) * 16; y < row * 16; y++) {
      for (let x = (fromColumn - 1) * 8; x < toColumn * 8; x++) {
        const key = hex(pixel(shot, ...this.textPoint(x, y, shot.area)));
        counts.set(key, (counts.get(key) || 0) + 1);
      }
    }
    return counts;
  }

  // One text cell's pixels as a string: the character there, in its colours.
  textCell(shot, column, row) {
    const seen = [];
    for (let y = (row - 1) * 16; y < row * 16; y++) {
      for (let x = (column - 1) * 8; x < column * 8; x++) seen.push(hex(pixel(shot, ...this.textPoint(x, y, shot.area))));
    }
    return seen.join('');
  }

  // Colours of the machine's graphics pixels in a box, every step pixels.
  graphicsColours(shot, x0, y0, x1, y1, step = 2) {
    const counts = new Map();
    for (let y = y0; y < y1; y += step) {
      for (let x = x0; x < x1; x += step) {
        const key = hex(pixel(shot, ...this.graphicsPoint(x, y, shot.area)));
        counts.set(key, (counts.get(key) || 0) + 1);
      }
    }
    return counts;
  }

  // The settings menu on screen: text mode, white text in row 1.
  async waitForMenu(what = 'the settings menu') {
    return this.waitForScreen(what, (shot) => count(this.textRowColours(shot, 1, 1, 28), '#ffffff') > 50 &&
      !this.textRowColours(shot, 1, 1, 28).has('#0000aa'));
  }

  // The farewell on screen: white on blue in the first text row.
  async waitForFarewell(what = 'the farewell line') {
    return this.waitForScreen(what, (shot) => {
      const colours = this.textRowColours(shot, 1, 1, 45);
      return count(colours, '#ffffff') > 100 && count(colours, '#0000aa') > 100;
    });
  }

  // Space past the screens between the logo and the first level (the
  // credits, the level card, the level), each once it has come.
  async passTitleScreens() {
    for (let i = 0; i < 3; i++) {
      const before = (await this.page()).presents;
      await sleep(500);
      await this.press('Space');
      await waitFor('the next screen', async () => (await this.page()).presents > before, 30000);
    }
  }

  // The first level's board: cell (row, col) stands at (45 col, 45 row), 46
  // pixels wide; its colour is LEV0.dat's byte minus 200. Sampled near the
  // cell's left edge, clear of the cursor block in its middle. The cells
  // that differ.
  boardMismatches(shot, level) {
    const wrong = [];
    for (let row = 1; row <= 8; row++) for (let col = 1; col <= 8; col++) {
      const expected = palette[level[(row - 1) * 8 + col - 1] - 200];
      for (const [dx, dy] of [[5, 22], [22, 5], [40, 22], [22, 40]]) {
        const seen = pixel(shot, ...this.graphicsPoint(45 * col + dx, 45 * row + dy, shot.area));
        if (!near(seen, expected)) wrong.push(`(${row},${col})+${dx},${dy} ${hex(seen)} not ${hex(expected)}`);
      }
    }
    return wrong;
  }

  level(number = 0) { return fs.readFileSync(path.join(this.args.data, `LEV${number}.dat`)); }

  // The cells of the board where the cursor block stands: the block's
  // outline (x and y 10..35 of the cell) is drawn in 15 minus the cell's
  // colour, so it never matches the cell around it (sampled at x 5).
  cursorCells(shot) {
    const cells = [];
    const ring = [];
    for (let i = 10; i <= 35; i += 5) ring.push([i, 10], [i, 35], [10, i], [35, i]);
    for (let row = 1; row <= 8; row++) for (let col = 1; col <= 8; col++) {
      const cell = pixel(shot, ...this.graphicsPoint(45 * col + 5, 45 * row + 22, shot.area));
      const differing = ring.filter(([x, y]) => !near(pixel(shot, ...this.graphicsPoint(45 * col + x, 45 * row + y, shot.area)), cell, 40)).length;
      if (differing >= ring.length / 2) cells.push([row, col]);
    }
    return cells;
  }
}
