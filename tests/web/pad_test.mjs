// The web version played with a gamepad alone, in headless Chromium: a
// stand-in navigator.getGamepads, put on the page by the test before the
// game loads, plays the pad's presses as the game reads the pad (each press
// is held until the game has read it held once its wait has passed).
// From the menu (its continuous-update question) into play, a planting,
// moves (the d-pad, a diagonal, the stick, a held direction that repeats to
// the board's edge), the pause and back, the help pages and back, the
// census and back, a chord too brief to quit, and the quit chord: the
// farewell line and exit code 0. On the way the "Colour marks" button: a
// mark on every cell, which in grey tells the colours apart, on a layer
// that lies exactly over the game's canvas and stays sharp at 125% display
// scaling; F12 takes the marks off, and the choice outlives a reload of the
// page.
//
// usage: node pad_test.mjs --site DIR --data DIR --chromium PATH --out DIR
import fs from 'node:fs';
import path from 'node:path';
import { encodePng } from '../../hosts/browser/png_image.mjs';
import { sleep } from './chromium.mjs';
import { hex, near, palette, pixel, runPageTest, waitFor } from './harness.mjs';

// Which of the 16 colours a pixel is; -1 for none.
const colourNumber = (p) => palette.findIndex((q) => near(p, q, 2));
// Rec. 601 grey, as a greyscale copy of a shot has it.
const grey = (p) => Math.round(0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]);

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

const A = 0, B = 1, X = 2, Y = 3, LB = 4, RB = 5, BACK = 8, START = 9, UP = 12, DOWN = 13, LEFT = 14, RIGHT = 15;

await runPageTest('pad_test', async (t) => {
  const graphicsPixel = (shot, x, y) => pixel(shot, ...t.graphicsPoint(x, y, shot.area));
  const textPixel = (shot, x, y) => pixel(shot, ...t.textPoint(x, y, shot.area));
  const evaluate = (e) => t.evaluate(e);
  const padIdle = () => waitFor('the stand-in pad to carry out its presses', () => evaluate('window.testPad.idle'), 30000);
  const steps = async (...list) => {
    await evaluate(`window.testPad.push(...${JSON.stringify(list)})`);
    await padIdle();
  };
  const tap = (button) => steps({ press: button }, { wait: 80 }, { release: button }, { wait: 80 });
  const clickOn = async (selector) => t.browser.click(...await t.browser.centreOf(selector));

  // The board: cell (row, col) stands at (45 col, 45 row), 46 pixels wide.
  const cellColour = (shot, row, col) => colourNumber(graphicsPixel(shot, 45 * col + 4, 45 * row + 40));
  const findCursor = (shot) => {
    for (let row = 1; row <= 8; row++) {
      for (let col = 1; col <= 8; col++) {
        const k = cellColour(shot, row, col);
        if (k >= 0 && near(graphicsPixel(shot, 45 * col + 10, 45 * row + 22), palette[15 - k], 2)) return [row, col];
      }
    }
    return null;
  };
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
  const redrawn = async (what) => {
    const before = ticksOf(await t.screenshot());
    return t.waitForScreen(`a tick after ${what}`, (shot) => ticksOf(shot) !== before, 30000);
  };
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
  const tally = (list, colour) => list.filter((c) => c === colour).length;

  // The marks of a shot in grey: for each cell (and the block on it) the
  // 14x14 pixels of its middle, 1 where the grey differs from the ground
  // under the mark by more than 60 of 255.
  const marksOf = (shot) => {
    const marks = [];
    for (let row = 1; row <= 8; row++) {
      for (let col = 1; col <= 8; col++) {
        const x0 = 45 * col + 16, y0 = 45 * row + 16;
        const ground = grey(graphicsPixel(shot, 45 * col + 22, 45 * row + 13));
        let mask = '';
        for (let y = y0; y < y0 + 14; y++) for (let x = x0; x < x0 + 14; x++) mask += Math.abs(grey(graphicsPixel(shot, x, y)) - ground) > 60 ? 1 : 0;
        marks.push({ row, col, mask, ink: tally([...mask], '1') });
      }
    }
    return marks;
  };
  const saveGrey = (shot, name) => {
    const rgb = Buffer.alloc(shot.rgb.length);
    for (let i = 0; i < rgb.length; i += 3) rgb[i] = rgb[i + 1] = rgb[i + 2] = grey([shot.rgb[i], shot.rgb[i + 1], shot.rgb[i + 2]]);
    fs.writeFileSync(path.join(t.args.out, name), encodePng(shot.width, shot.height, rgb));
  };
  // In the shot's device pixels, every cell's middle (screen pixels 45c+12
  // .. 45c+33 each way) shows exactly two colours: its ground and its
  // mark's ink, black or white. Marks scaled with the picture would blur;
  // drawn on their layer at the display's pixels they do not. The first
  // cell that fails, or null.
  const blurredMark = (shot, layout) => {
    for (let row = 1; row <= 8; row++) {
      for (let col = 1; col <= 8; col++) {
        const colours = new Set();
        const x0 = layout.x + Math.floor((45 * col + 12) * layout.width / 640), x1 = layout.x + Math.ceil((45 * col + 34) * layout.width / 640);
        const y0 = layout.y + Math.floor((45 * row + 12) * layout.height / 480), y1 = layout.y + Math.ceil((45 * row + 34) * layout.height / 480);
        for (let y = y0; y < y1; y++) {
          for (let x = x0; x < x1; x++) {
            const i = (y * shot.width + x) * 3;
            colours.add(hex([shot.rgb[i], shot.rgb[i + 1], shot.rgb[i + 2]]));
          }
        }
        if (colours.size !== 2 || !(colours.has('#000000') || colours.has('#ffffff'))) return `(${row}, ${col}): ${[...colours].slice(0, 5).join(' ')}`;
      }
    }
    return null;
  };

  await t.browser.send('Page.addScriptToEvaluateOnNewDocument', { source: standIn });
  await t.load();
  const padTable = await evaluate('document.querySelectorAll("#gamepad-mapping tbody tr").length');
  await clickOn('#gamepad summary');
  const shown = await evaluate('document.getElementById("gamepad").open && document.getElementById("gamepad-mapping").offsetHeight > 100');
  await t.wholePage('pad_mapping.png');
  t.check(padTable === 12 && shown, `the page shows the pad's mapping (${padTable} rows, ${shown ? 'shown' : 'not shown'} when asked)`);
  t.check((await evaluate('document.querySelector("#gamepad-mapping tbody").textContent')).includes('Back and Start held together'),
    'the mapping names the quit chord');
  await clickOn('#gamepad summary');
  t.check((await evaluate('document.getElementById("keys").textContent')).includes('F12 colour marks'),
    'the key line names F12 for the colour marks');
  t.check(!(await evaluate('window.varnaColourAid.on')), 'the colour marks are off at first');

  // The page's own start (a click); from there on the pad alone.
  await clickOn('#start');
  const menu = await t.waitForMenu();
  t.check(menu !== null && (await t.screenHeight()) === 400, 'the settings menu');
  t.save(menu, 'pad_menu.png');
  // The game looks at the pads only once one has come: a look keeps the
  // browser's pad service polling for as long as the page lives.
  await sleep(1000);
  const pollsBeforePad = await evaluate('window.testPad.polls');
  t.check(pollsBeforePad === 0, `no look at the pads before one has come (${pollsBeforePad})`);
  await evaluate('window.testPad.connect()');

  // Start gives 2 (a blue field over the answer), X answers N.
  await tap(START);
  const asking = await t.waitForScreen('the blue answer field', (shot) => tally(textRow(shot, 2, 32, 32), '#0000aa') > 64);
  t.check(asking !== null, 'Start gives 2 at the menu: the continuous-update question');
  const answerBefore = textRow(menu, 2, 32, 32).join('');
  await tap(X);
  const answered = await t.waitForScreen('the answer N', (shot) => {
    const cell = textRow(shot, 2, 32, 32);
    return tally(cell, '#0000aa') === 0 && tally(cell, '#ffffff') > 0 && cell.join('') !== answerBefore;
  });
  t.check(answered !== null, 'X answers N');

  // A through the menu, the logo, the credits and the level card.
  for (let i = 0; i < 4; i++) await tap(A);
  const level = t.level(0);
  const play = await t.waitForScreen('the first level\'s board', (shot) => {
    let matching = 0;
    for (let row = 1; row <= 8; row++) for (let col = 1; col <= 8; col++) matching += cellColour(shot, row, col) === level[(row - 1) * 8 + col - 1] - 200;
    return matching >= 63;
  });
  t.check(play !== null, 'A leads from the menu into play: the first level\'s board');
  t.save(play || await t.screenshot(), 'pad_play.png');

  // A plants the block: the turn counter moves on.
  const turnsBefore = turnsText(await t.screenshot());
  await tap(A);
  const planted = await redrawn('A');
  t.check(planted !== null && turnsText(planted) !== turnsBefore, 'A plants the block (the turn counter moves on)');

  // Moves: a step of the d-pad, a diagonal, the stick, a held direction,
  // each of a new block that A has just planted: the time limit plants one
  // by itself 15 s after the last planting, which a loaded machine may take
  // for a move and its shots.
  let at = findCursor(planted || await t.screenshot());
  t.check(at !== null, `the cursor block is on the board (${at})`);
  const freshBlock = async () => {
    await tap(A);
    const shot = await redrawn('A');
    at = shot && findCursor(shot);
    if (!at) throw new Error('no cursor block after a planting');
  };
  const away = () => ({ dc: at[1] > 4 ? -1 : 1, dr: at[0] > 4 ? -1 : 1 });
  const movedTo = async (what, row, col) => {
    const shot = await t.waitForScreen(what, (s) => { const c = findCursor(s); return c && c[0] === row && c[1] === col; });
    t.check(shot !== null, `${what}: the block at (${row}, ${col})`);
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
  t.save(held, 'pad_held.png');

  // The colour marks: the button puts a mark on every cell; in grey, the
  // cells of one colour carry one mark and the colours' marks all differ.
  await clickOn('#colour-aid');
  const marked = await t.waitForScreen('the colour marks', (shot) => marksOf(shot).filter((m) => m.ink > 10).length === 64);
  t.check(marked !== null, 'the "Colour marks" button puts a mark on every cell');
  const overlay = await evaluate(`(() => { const a = document.getElementById('screen'), b = document.getElementById('colour-marks');
    const r = a.getBoundingClientRect(), s = b.getBoundingClientRect();
    return [r.left === s.left && r.top === s.top && r.width === s.width && r.height === s.height, a.width === b.width && a.height === b.height,
      [s.left, s.top, s.width, s.height, b.width, b.height].join(' ')]; })()`);
  t.check(overlay[0] && overlay[1], `the marks' layer lies exactly over the game's canvas, pixel for pixel (${overlay[2]})`);
  if (marked) {
    t.save(marked, 'pad_colour_marks.png');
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
    t.check(consistent, 'the cells and the block of one colour carry one mark');
    const masks = [...byColour.values()];
    t.check(masks.length >= 4 && new Set(masks).size === masks.length,
      `in grey, the marks of the ${masks.length} colours seen (${[...byColour.keys()].sort((a, b) => a - b).join(' ')}) all differ`);
  }
  t.check(await evaluate('window.localStorage.getItem("varnastelle.colourAid") === "on" && document.getElementById("colour-aid").getAttribute("aria-pressed") === "true"'),
    'the choice is kept in localStorage, and the button shows it');

  // At 125% display scaling the screen has no whole factor: the marks stay
  // sharp, on the display's own pixels.
  const wideArea = { ...t.area };
  await t.emulate({ width: 1536, height: 775, deviceScaleFactor: 1.25 });
  const scaledLayout = async () => {
    const p = await t.page();
    return p.layout && p.layout.ratio === 1.25 && (await evaluate('innerWidth')) === 1536 ? p.layout : null;
  };
  const layout = await waitFor('the page at 125%', scaledLayout, 20000).catch(() => null);
  let blurred = 'no layout at 125%';
  if (layout) {
    const sharp = await waitFor('sharp marks at 125%', async () => {
      const shot = await t.wholePage();
      blurred = blurredMark(shot, layout);
      return blurred === null ? shot : null;
    }, 20000).catch(() => null);
    if (sharp) t.save(sharp, 'pad_colour_marks_125.png');
  }
  t.check(blurred === null, `at 125% display scaling the marks are sharp${blurred ? ': cell ' + blurred : ''}`);
  await t.emulate({ width: 1300, height: 1000 });
  // The screen's place is read once the page has laid it out again, not
  // at the resize alone.
  await waitFor('the page at 1300x1000, laid out again', async () => {
    const area = await t.readArea();
    const layout = (await t.page()).layout;
    return (await evaluate('innerWidth')) === 1300 && layout && layout.ratio === 1 &&
      area.w === wideArea.w && area.h === wideArea.h && area.x === wideArea.x && area.y === wideArea.y;
  }, 20000);

  await t.press('F12');
  const unmarked = await t.waitForScreen('the marks gone', (shot) => marksOf(shot).every((m) => m.ink === 0));
  t.check(unmarked !== null && !(await evaluate('window.varnaColourAid.on')), 'F12 takes the marks off');
  await clickOn('#colour-aid');
  t.check(await evaluate('window.varnaColourAid.on'), 'the button puts them on again');

  // Start pauses (the board goes), Back ends the pause without a command.
  await tap(START);
  const paused = await t.waitForScreen('the pause', (shot) => [[1, 2], [4, 5], [8, 8]].every(([r, c]) => cellColour(shot, r, c) === 0) && findCursor(shot) === null);
  t.check(paused !== null, 'Start pauses the game');
  t.save(paused, 'pad_paused.png');
  await tap(BACK);
  t.check(await t.waitForScreen('the board after the pause', boardShown) !== null, 'Back ends the pause');

  // LB opens the help (page 1, its label red), RB turns to page 2, B goes
  // back to play.
  await tap(LB);
  const help = await t.waitForScreen('the help', (shot) => tally(textRow(shot, 23, 1, 6), '#aa0000') > 20);
  t.check(help !== null && (await t.screenHeight()) === 400, 'LB opens the help');
  await tap(RB);
  const page2 = await t.waitForScreen('the help\'s page 2', (shot) =>
    tally(textRow(shot, 23, 1, 6), '#aa0000') > 20 && help && textRow(shot, 23, 6, 6).join('') !== textRow(help, 23, 6, 6).join(''));
  t.check(page2 !== null, 'RB turns the help to page 2');
  t.save(page2, 'pad_help_page2.png');
  await tap(B);
  t.check(await t.waitForScreen('the board after the help', boardShown) !== null && (await t.screenHeight()) === 480,
    'B leaves the help for the board');

  // RB opens the census, A leaves it.
  await tap(RB);
  const census = await t.waitForScreen('the census', (shot) => textRow(shot, 1, 1, 2).some((c) => c !== '#000000') && textRow(shot, 3, 1, 80).every((c) => c === '#000000'));
  t.check(census !== null && (await t.screenHeight()) === 400, 'RB shows the census');
  t.save(census, 'pad_census.png');
  await tap(A);
  t.check(await t.waitForScreen('the board after the census', boardShown) !== null, 'A leaves the census');

  // Y switches the sound on (S): the next planting's tone is heard.
  const tonesBefore = (await t.page()).tones.length;
  await tap(Y);
  await tap(A);
  t.check(await waitFor('a tone', async () => (await t.page()).tones.length > tonesBefore, 20000).catch(() => false),
    'Y switches the sound on: a planting sounds');

  // Back and Start together too briefly: no quit; the next Start pauses.
  await steps({ press: BACK }, { press: START }, { wait: 150 }, { release: START }, { release: BACK }, { wait: 80 });
  await tap(START);
  t.check(await t.waitForScreen('the pause after the brief chord', (shot) => findCursor(shot) === null && cellColour(shot, 8, 8) === 0) !== null &&
    (await t.state()) === 'running', 'a brief Back and Start does not quit');
  await tap(BACK);
  await t.waitForScreen('the board again', boardShown);

  // The quit chord: the farewell line, white on blue, and exit code 0.
  // (The game ends before the pad's buttons are let go: no waiting for them.)
  await evaluate(`window.testPad.push(${JSON.stringify([{ press: BACK }, { press: START }, { wait: 800 }, { release: START }, { release: BACK }]).slice(1, -1)})`);
  await waitFor('the end of the game', async () => (await t.state()) === 'ended', 30000);
  const farewell = await t.waitForScreen('the farewell line', (shot) => tally(textRow(shot, 1, 1, 45), '#ffffff') > 100 && tally(textRow(shot, 1, 1, 45), '#0000aa') > 100);
  t.check(farewell !== null, 'Back and Start held together quit: the farewell line, white on blue');
  t.save(farewell || await t.screenshot(), 'pad_farewell.png');
  t.check((await t.page()).exitCode === 0, 'the game ended with exit code 0');

  // A new visit of the page finds the marks on.
  await t.load();
  t.check(await evaluate('window.varnaColourAid.on && document.getElementById("colour-aid").getAttribute("aria-pressed") === "true"'),
    'after a reload the colour marks are on, as they were left');
}, { timeoutMs: 280000, width: 1300, height: 1000 });
