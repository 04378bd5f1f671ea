// The web version played with a gamepad alone, in headless Chromium: a
// stand-in navigator.getGamepads, put on the page by the test before the
// game loads, plays the pad's presses as the game reads the pad (each press
// is held until the game has read it held once 80 ms have passed).
// From the menu (its continuous-update question) into play, a planting,
// moves (the d-pad, a diagonal, the stick, a held direction that repeats to
// the board's edge), the pause and back, the help pages and back, the
// census and back, a chord too brief to quit, and the quit chord: the
// farewell line and exit code 0. On the way the "Colour marks" button: a
// mark on every cell, which in grey tells the colours apart, F12 takes the
// marks off, and the choice outlives a reload of the page.
//
// usage: node pad_test.mjs --site DIR --data DIR --chromium PATH --out DIR
// (Node.js 18 or later, no npm packages)
import fs from 'node:fs';
import path from 'node:path';
import { colourNumber, encodePng, grey, hex, near, openPage, palette } from './chromium_page.mjs';

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
for (const need of ['site', 'data', 'chromium', 'out']) {
  if (!args[need]) { console.error(`pad_test: --${need} is needed`); process.exit(2); }
}

const failures = [];
let passed = 0;
function check(ok, what) {
  if (ok) { passed++; console.log(`ok   ${what}`); } else { failures.push(what); console.log(`FAIL ${what}`); }
}

// The stand-in pad, in the page: its presses are steps, carried out as the
// game reads the pads; a wait step holds the later ones back until its
// time has passed and the game has read the pad once more after that, so
// that however seldom the game reads it, it sees each state for the whole
// wait.
const standIn = `(() => {
  const freshButtons = () => Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
  const pad = { id: 'Varnastelle stand-in pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
    timestamp: 0, buttons: freshButtons(), axes: [0, 0, 0, 0] };
  let connected = false, waiting = false, waitUntil = 0, seenAfterWait = false, polls = 0;
  const queue = [];
  function advance() {
    const now = performance.now();
    if (waiting) {
      if (!seenAfterWait) {
        // This read still gets the state held so far; the next one the new.
        seenAfterWait = now >= waitUntil;
        return;
      }
      waiting = false;
    }
    while (!waiting && queue.length) {
      const step = queue.shift();
      if ('wait' in step) { waiting = true; waitUntil = now + step.wait; seenAfterWait = false; continue; }
      if ('press' in step) Object.assign(pad.buttons[step.press], { pressed: true, touched: true, value: 1 });
      if ('release' in step) Object.assign(pad.buttons[step.release], { pressed: false, touched: false, value: 0 });
      if ('axis' in step) pad.axes[step.axis] = step.value;
      pad.timestamp = now;
    }
  }
  Object.defineProperty(Navigator.prototype, 'getGamepads', { configurable: true, value: function () {
    polls++;
    if (connected) advance();
    return [connected ? pad : null, null, null, null];
  } });
  window.testPad = {
    connect() { connected = true; window.dispatchEvent(new Event('gamepadconnected')); },
    push(...steps) { queue.push(...steps); },
    get idle() { return queue.length === 0 && !waiting; },
    get polls() { return polls; },
  };
})();`;

const A = 0, B = 1, X = 2, LB = 4, RB = 5, BACK = 8, START = 9, UP = 12, DOWN = 13, LEFT = 14, RIGHT = 15;

const page = await openPage({ site: args.site, chromium: args.chromium, out: args.out });
const { evaluate, waitFor, screenshot, save, waitForScreen, graphicsPixel, textPixel } = page;
const watchdog = setTimeout(() => {
  console.error(`pad_test: took too long (${passed} passed, failed: ${failures.join(' | ') || 'none'})`);
  page.close().then(() => process.exit(1));
}, 280000);

async function padIdle() {
  await waitFor('the stand-in pad to carry out its presses', () => evaluate('window.testPad.idle'), 20000);
}
async function steps(...list) {
  await evaluate(`window.testPad.push(...${JSON.stringify(list)})`);
  await padIdle();
}
const tap = (button) => steps({ press: button }, { wait: 80 }, { release: button }, { wait: 80 });
const screenHeight = () => evaluate('varnaPage.screenHeight');

// The board: cell (row, col) stands at (45 col, 45 row), 46 pixels wide.
const cellColour = (shot, row, col) => colourNumber(graphicsPixel(shot, 45 * col + 4, 45 * row + 40));
function findCursor(shot) {
  for (let row = 1; row <= 8; row++) {
    for (let col = 1; col <= 8; col++) {
      const k = cellColour(shot, row, col);
      if (k >= 0 && near(graphicsPixel(shot, 45 * col + 10, 45 * row + 22), palette[15 - k], 2)) return [row, col];
    }
  }
  return null;
}
// The board is shown: every cell in one of the 16 colours, and the cursor
// block on one. (What the board holds may have changed meanwhile: the
// time limit plants the block by itself, and the scan after a planting
// spreads this level's colours.)
const boardShown = (shot) => {
  for (let row = 1; row <= 8; row++) for (let col = 1; col <= 8; col++) if (cellColour(shot, row, col) < 0) return false;
  return findCursor(shot) !== null;
};
// The time bar's marker grows at every tick, when the play screen is drawn.
const ticksOf = (shot) => {
  let n = 0;
  for (let y = 100; y < 480; y++) if (near(graphicsPixel(shot, 510, y), palette[1], 2)) n++;
  return n;
};
// A shot drawn at a tick after the pad's last press, so that it shows
// what the press did.
async function redrawn(what) {
  const before = ticksOf(await screenshot());
  return waitForScreen(`a tick after ${what}`, (shot) => ticksOf(shot) !== before, 20000);
}
// "Turns Left: N of: 50": the turns used, in yellow at (520, 200).
const turnsText = (shot) => {
  const seen = [];
  for (let y = 200; y < 208; y++) for (let x = 520; x < 544; x++) seen.push(hex(graphicsPixel(shot, x, y)));
  return seen.join('');
};
const textRow = (shot, row, from, to) => {
  const seen = [];
  for (let y = (row - 1) * 16; y < row * 16; y++) for (let x = (from - 1) * 8; x < to * 8; x++) seen.push(hex(textPixel(shot, x, y)));
  return seen;
};
const count = (list, colour) => list.filter((c) => c === colour).length;

// The marks of a shot in grey: for each cell (and the block on it) the 14x14
// pixels of its middle, 1 where the grey differs from the ground under the
// mark by more than 60 of 255.
function marksOf(shot) {
  const marks = [];
  for (let row = 1; row <= 8; row++) {
    for (let col = 1; col <= 8; col++) {
      const x0 = 45 * col + 16, y0 = 45 * row + 16;
      const ground = grey(graphicsPixel(shot, 45 * col + 22, 45 * row + 13));
      let mask = '';
      for (let y = y0; y < y0 + 14; y++) for (let x = x0; x < x0 + 14; x++) mask += Math.abs(grey(graphicsPixel(shot, x, y)) - ground) > 60 ? 1 : 0;
      marks.push({ row, col, mask, ink: count([...mask], '1') });
    }
  }
  return marks;
}
function saveGrey(shot, name) {
  const rgb = Buffer.alloc(shot.rgb.length);
  for (let i = 0; i < rgb.length; i += 3) rgb[i] = rgb[i + 1] = rgb[i + 2] = grey([shot.rgb[i], shot.rgb[i + 1], shot.rgb[i + 2]]);
  fs.writeFileSync(path.join(args.out, name), encodePng(shot.width, shot.height, rgb));
}

try {
  console.log(`browser: ${page.version.product}, Node.js ${process.version}`);
  await page.send('Page.addScriptToEvaluateOnNewDocument', { source: standIn });
  await page.send('Page.navigate', { url: page.url });
  await waitFor('the page to load the game', async () => (await evaluate('window.varnaPage && varnaPage.state')) === 'ready', 60000);
  await page.readArea();
  const padTable = await evaluate('document.querySelectorAll("#gamepad-mapping tbody tr").length');
  await page.click(...JSON.parse(await evaluate('JSON.stringify((r => [r.left + r.width / 2, r.top + r.height / 2])(document.querySelector("#gamepad summary").getBoundingClientRect()))')));
  const shown = await evaluate('document.getElementById("gamepad").open && document.getElementById("gamepad-mapping").offsetHeight > 100');
  await screenshot('pad_mapping.png');
  check(padTable === 12 && shown, `the page shows the pad's mapping (${padTable} rows, ${shown ? 'shown' : 'not shown'} when asked)`);
  check((await evaluate('document.querySelector("#gamepad-mapping tbody").textContent')).includes('Back and Start held together'),
    'the mapping names the quit chord');
  await page.click(...JSON.parse(await evaluate('JSON.stringify((r => [r.left + r.width / 2, r.top + r.height / 2])(document.querySelector("#gamepad summary").getBoundingClientRect()))')));
  check((await evaluate('document.getElementById("keys").textContent')).includes('F12 colour marks'),
    'the key line names F12 for the colour marks');
  check(!(await evaluate('window.varnaColourAid.on')), 'the colour marks are off at first');

  // The page's own start (a click); from there on the pad alone.
  await page.click(650, 500);
  const menu = await waitForScreen('the settings menu', (shot) => count(textRow(shot, 1, 1, 28), '#ffffff') > 100);
  check(menu !== null && (await screenHeight()) === 400, 'the settings menu');
  save(menu, 'pad_menu.png');
  await evaluate('window.testPad.connect()');

  // Start gives 2 (a blue field over the answer), X answers N.
  await tap(START);
  const asking = await waitForScreen('the blue answer field', (shot) => count(textRow(shot, 2, 32, 32), '#0000aa') > 64);
  check(asking !== null, 'Start gives 2 at the menu: the continuous-update question');
  const answerBefore = textRow(menu, 2, 32, 32).join('');
  await tap(X);
  const answered = await waitForScreen('the answer N', (shot) => {
    const cell = textRow(shot, 2, 32, 32);
    return count(cell, '#0000aa') === 0 && count(cell, '#ffffff') > 0 && cell.join('') !== answerBefore;
  });
  check(answered !== null, 'X answers N');

  // A through the menu, the logo, the credits and the level card.
  for (let i = 0; i < 4; i++) await tap(A);
  const level = fs.readFileSync(path.join(args.data, 'LEV0.dat'));
  const play = await waitForScreen('the first level\'s board', (shot) => {
    let matching = 0;
    for (let row = 1; row <= 8; row++) for (let col = 1; col <= 8; col++) matching += cellColour(shot, row, col) === level[(row - 1) * 8 + col - 1] - 200;
    return matching >= 63;
  });
  check(play !== null, 'A leads from the menu into play: the first level\'s board');
  save(play || await screenshot(), 'pad_play.png');

  // A plants the block: the turn counter moves on.
  const turnsBefore = turnsText(await screenshot());
  await tap(A);
  const planted = await redrawn('A');
  check(planted !== null && turnsText(planted) !== turnsBefore, 'A plants the block (the turn counter moves on)');

  // Moves: a step of the d-pad, a diagonal, the stick, a held direction,
  // each of a new block that A has just planted: the time limit plants one
  // by itself 15 s after the last planting, which a loaded machine may take
  // for a move and its shots.
  let at = findCursor(planted || await screenshot());
  check(at !== null, `the cursor block is on the board (${at})`);
  const freshBlock = async () => {
    await tap(A);
    const shot = await redrawn('A');
    at = shot && findCursor(shot);
    if (!at) throw new Error('no cursor block after a planting');
  };
  const away = () => ({ dc: at[1] > 4 ? -1 : 1, dr: at[0] > 4 ? -1 : 1 });
  const movedTo = async (what, row, col) => {
    const shot = await waitForScreen(what, (s) => { const c = findCursor(s); return c && c[0] === row && c[1] === col; });
    check(shot !== null, `${what}: the block at (${row}, ${col})`);
    if (shot) at = [row, col];
    return shot;
  };
  let { dr, dc } = away();
  await tap(dc > 0 ? RIGHT : LEFT);
  await movedTo('a step of the d-pad', at[0], at[1] + dc);
  await freshBlock();
  ({ dr, dc } = away());
  await steps({ press: dr > 0 ? DOWN : UP }, { press: dc > 0 ? RIGHT : LEFT }, { wait: 120 },
    { release: dr > 0 ? DOWN : UP }, { release: dc > 0 ? RIGHT : LEFT }, { wait: 80 });
  await movedTo('a diagonal of the d-pad', at[0] + dr, at[1] + dc);
  await freshBlock();
  ({ dr, dc } = away());
  await steps({ axis: 0, value: dc }, { wait: 120 }, { axis: 0, value: 0 }, { wait: 80 });
  await movedTo('the stick', at[0], at[1] + dc);
  await freshBlock();
  ({ dr, dc } = away());
  await steps({ press: dr > 0 ? DOWN : UP }, { wait: 2500 }, { release: dr > 0 ? DOWN : UP }, { wait: 80 });
  const held = await movedTo('the d-pad held: repeating to the edge', dr > 0 ? 8 : 1, at[1]);
  save(held, 'pad_held.png');

  // The colour marks: the button puts a mark on every cell; in grey, the
  // cells of one colour carry one mark and the colours' marks all differ.
  await page.clickElement('colour-aid');
  const marked = await waitForScreen('the colour marks', (shot) => marksOf(shot).filter((m) => m.ink > 10).length === 64);
  check(marked !== null, 'the "Colour marks" button puts a mark on every cell');
  if (marked) {
    save(marked, 'pad_colour_marks.png');
    saveGrey(marked, 'pad_colour_marks_grey.png');
    const cursor = findCursor(marked);
    const byColour = new Map();
    let consistent = true;
    for (const m of marksOf(marked)) {
      if (cursor && m.row === cursor[0] && m.col === cursor[1]) continue;
      const k = cellColour(marked, m.row, m.col);
      if (byColour.has(k) && byColour.get(k) !== m.mask) consistent = false;
      byColour.set(k, m.mask);
    }
    // X gives the block new colours: its mark is its colour's, whichever.
    for (let i = 0; i < 8 && cursor; i++) {
      await tap(X);
      const shot = await redrawn('X');
      if (!shot) break;
      const k = colourNumber(graphicsPixel(shot, 45 * cursor[1] + 22, 45 * cursor[0] + 13));
      const mask = marksOf(shot).find((m) => m.row === cursor[0] && m.col === cursor[1]).mask;
      if (byColour.has(k) && byColour.get(k) !== mask) consistent = false;
      byColour.set(k, mask);
      if (i === 7) saveGrey(shot, 'pad_colour_marks_block_grey.png');
    }
    check(consistent, 'the cells and the block of one colour carry one mark');
    const masks = [...byColour.values()];
    check(masks.length >= 4 && new Set(masks).size === masks.length,
      `in grey, the marks of the ${masks.length} colours seen (${[...byColour.keys()].sort((a, b) => a - b).join(' ')}) all differ`);
  }
  check(await evaluate('window.localStorage.getItem("varnastelle.colourAid") === "on" && document.getElementById("colour-aid").getAttribute("aria-pressed") === "true"'),
    'the choice is kept in localStorage, and the button shows it');
  await page.pressKey('F12', 'F12', 123);
  const unmarked = await waitForScreen('the marks gone', (shot) => marksOf(shot).every((m) => m.ink === 0));
  check(unmarked !== null && !(await evaluate('window.varnaColourAid.on')), 'F12 takes the marks off');
  await page.clickElement('colour-aid');
  check(await evaluate('window.varnaColourAid.on'), 'the button puts them on again');

  // Start pauses (the board goes), Back ends the pause without a command.
  await tap(START);
  const paused = await waitForScreen('the pause', (shot) => [[1, 2], [4, 5], [8, 8]].every(([r, c]) => cellColour(shot, r, c) === 0) && findCursor(shot) === null);
  check(paused !== null, 'Start pauses the game');
  save(paused, 'pad_paused.png');
  await tap(BACK);
  check(await waitForScreen('the board after the pause', boardShown) !== null, 'Back ends the pause');

  // LB opens the help (page 1, its label red), RB turns to page 2, B goes
  // back to play.
  await tap(LB);
  const help = await waitForScreen('the help', (shot) => count(textRow(shot, 23, 1, 6), '#aa0000') > 20);
  check(help !== null && (await screenHeight()) === 400, 'LB opens the help');
  await tap(RB);
  const page2 = await waitForScreen('the help\'s page 2', (shot) =>
    count(textRow(shot, 23, 1, 6), '#aa0000') > 20 && help && textRow(shot, 23, 6, 6).join('') !== textRow(help, 23, 6, 6).join(''));
  check(page2 !== null, 'RB turns the help to page 2');
  save(page2, 'pad_help_page2.png');
  await tap(B);
  check(await waitForScreen('the board after the help', boardShown) !== null && (await screenHeight()) === 480,
    'B leaves the help for the board');

  // RB opens the census, A leaves it.
  await tap(RB);
  const census = await waitForScreen('the census', (shot) => textRow(shot, 1, 1, 2).some((c) => c !== '#000000') && textRow(shot, 3, 1, 80).every((c) => c === '#000000'));
  check(census !== null && (await screenHeight()) === 400, 'RB shows the census');
  save(census, 'pad_census.png');
  await tap(A);
  check(await waitForScreen('the board after the census', boardShown) !== null, 'A leaves the census');

  // Back and Start together too briefly: no quit; the next Start pauses.
  await steps({ press: BACK }, { press: START }, { wait: 150 }, { release: START }, { release: BACK }, { wait: 80 });
  await tap(START);
  check(await waitForScreen('the pause after the brief chord', (shot) => findCursor(shot) === null && cellColour(shot, 8, 8) === 0) !== null &&
    (await evaluate('varnaPage.state')) === 'running', 'a brief Back and Start does not quit');
  await tap(BACK);
  await waitForScreen('the board again', boardShown);

  // The quit chord: the farewell line, white on blue, and exit code 0.
  // (The game ends before the pad's buttons are let go: no waiting for them.)
  await evaluate(`window.testPad.push(${JSON.stringify([{ press: BACK }, { press: START }, { wait: 800 }, { release: START }, { release: BACK }]).slice(1, -1)})`);
  await waitFor('the end of the game', async () => (await evaluate('varnaPage.state')) === 'ended');
  const farewell = await waitForScreen('the farewell line', (shot) => count(textRow(shot, 1, 1, 45), '#ffffff') > 100 && count(textRow(shot, 1, 1, 45), '#0000aa') > 100);
  check(farewell !== null, 'Back and Start held together quit: the farewell line, white on blue');
  save(farewell || await screenshot(), 'pad_farewell.png');
  check((await evaluate('varnaPage.exitCode')) === 0, 'the game ended with exit code 0');

  // A new visit of the page finds the marks on.
  await page.send('Page.navigate', { url: page.url });
  await waitFor('the page to load again', async () => (await evaluate('window.varnaPage && varnaPage.state')) === 'ready', 60000);
  check(await evaluate('window.varnaColourAid.on && document.getElementById("colour-aid").getAttribute("aria-pressed") === "true"'),
    'after a reload the colour marks are on, as they were left');
  const errors = page.pageLog.filter((l) => /exception|error|abort/i.test(l));
  check(errors.length === 0, `no errors on the page${errors.length ? ': ' + errors.join(' | ') : ''}`);
} catch (error) {
  failures.push(String(error.message || error));
  console.log(`FAIL ${error.message || error}`);
}
if (failures.length) console.log('page log:\n  ' + page.pageLog.join('\n  '));
console.log(`${passed} passed, ${failures.length} failed`);
clearTimeout(watchdog);
await page.close();
process.exit(failures.length ? 1 : 0);
