// The web version played by touch alone, on a phone-sized page (390x844 CSS
// pixels at three device pixels each) with touch emulated: the on-screen
// controls come up, the start overlay, the menu and the title screens are
// passed by touches, a touch on the pad moves the cursor block, one on Plant
// plants it, the page neither scrolls nor zooms nor selects under the
// fingers, the controls sit beside the screen when the phone lies on its
// side, Quit ends the game, and a path typed into the page's typing field
// reaches the game's menu.
//
// usage: node touch_test.mjs --site DIR --data DIR --chromium PATH --out DIR
import { count, hex, palette, pixel, runPageTest, sleep, total, waitFor } from './harness.mjs';

const upright = { width: 390, height: 844, deviceScaleFactor: 3, mobile: true, touch: true };
const lying = { width: 844, height: 390, deviceScaleFactor: 3, mobile: true, touch: true };

// The page's listeners for gamepads, counted as they come and go.
const countPadListeners = `window.varnaPadListeners = 0;
  const add = EventTarget.prototype.addEventListener, remove = EventTarget.prototype.removeEventListener;
  EventTarget.prototype.addEventListener = function (type, ...rest) {
    if (this === window && type === 'gamepadconnected') varnaPadListeners++;
    return add.call(this, type, ...rest);
  };
  EventTarget.prototype.removeEventListener = function (type, ...rest) {
    if (this === window && type === 'gamepadconnected') varnaPadListeners--;
    return remove.call(this, type, ...rest);
  };`;

await runPageTest('touch_test', async (t) => {
  await t.emulate(upright);
  await t.browser.send('Page.addScriptToEvaluateOnNewDocument', { source: countPadListeners });
  await t.load();
  const words = await t.evaluate('[document.getElementById("start").textContent, ' +
    '[...document.querySelectorAll("#start-hint span")].filter((e) => e.getClientRects().length > 0).map((e) => e.textContent).join("")]');
  t.check(words[0] === 'Tap to start' && /tapping the controls/.test(words[1]) && !/keyboard|F1|Esc/.test(words[1]),
    `a touch screen is told to tap: "${words[0]}", "${words[1]}"`);

  const tap = async (selector) => {
    const at = await t.browser.centreOf(selector);
    if (!at) throw new Error(`${selector} is not on the page`);
    await t.browser.tap(at[0], at[1]);
  };
  // Boxes of the page's parts, in CSS pixels.
  const boxes = (selectors) => t.evaluate(`(${JSON.stringify(selectors)}).map((s) => {
    const e = document.querySelector(s); if (!e || e.offsetParent === null && getComputedStyle(e).position !== 'fixed') return null;
    const r = e.getBoundingClientRect(); return {s, x: r.left, y: r.top, w: r.width, h: r.height}; })`);
  const inside = (b, w, h) => b && b.x >= -0.5 && b.y >= -0.5 && b.x + b.w <= w + 0.5 && b.y + b.h <= h + 0.5;
  const apart = (a, b) => a.x + a.w <= b.x + 0.5 || b.x + b.w <= a.x + 0.5 || a.y + a.h <= b.y + 0.5 || b.y + b.h <= a.y + 0.5;
  const buttonsOf = (group) => t.evaluate(`[...document.querySelectorAll('${group} button')].map((e) => {
    const r = e.getBoundingClientRect(); return {s: e.getAttribute('aria-label') || e.textContent, x: r.left, y: r.top, w: r.width, h: r.height}; })`);

  // The text layer as it stands: shown or not, each row's characters and
  // colours as the page shows them against what the game sent (character
  // by character), how wide a character is on the page (each row's text
  // measured), the columns in view, and each row's palette colours.
  const layerNow = () => t.evaluate(`(() => {
    const L = window.varnaTextLayer, scroll = document.getElementById('text-scroll');
    if (!L || !L.shown) return { shown: false, canvasShown: !document.getElementById('screen').hidden };
    const rgb = (n) => 'rgb(' + [(n >> 16) & 255, (n >> 8) & 255, n & 255].join(', ') + ')';
    const hex = (n) => '#' + (n | 0x1000000).toString(16).slice(1);
    const rows = [...document.querySelectorAll('#text-page .text-row')];
    const wrong = [], widths = [], rowColours = [];
    rows.forEach((row, r) => {
      const expected = Array.from(L.lines[r]);
      const seen = new Set();
      let c = 0;
      for (const span of row.children) {
        const style = getComputedStyle(span);
        for (const ch of span.textContent) {
          const byte = L.colours[r * 80 + c], bg = (byte >> 4) & 7;
          if (ch !== expected[c]) wrong.push('row ' + (r + 1) + ' column ' + (c + 1) + ' ' + ch + ' not ' + expected[c]);
          if (style.color !== rgb(L.palette[byte & 15])) wrong.push('row ' + (r + 1) + ' column ' + (c + 1) + ' ink ' + style.color);
          const back = bg ? rgb(L.palette[bg]) : 'rgba(0, 0, 0, 0)';
          if (style.backgroundColor !== back) wrong.push('row ' + (r + 1) + ' column ' + (c + 1) + ' paper ' + style.backgroundColor);
          if (ch !== ' ') seen.add(hex(L.palette[byte & 15]));
          seen.add(hex(L.palette[bg]));
          c++;
        }
      }
      if (c !== 80) wrong.push('row ' + (r + 1) + ' holds ' + c + ' characters');
      const range = document.createRange();
      range.selectNodeContents(row);
      widths.push(range.getBoundingClientRect().width / 80);
      rowColours.push([...seen].sort());
    });
    const box = scroll.getBoundingClientRect();
    return { shown: true, rows: rows.length, lines: L.lines.map((l) => l.trimEnd()), wrong: wrong.slice(0, 5), wrongCount: wrong.length,
      charPx: Math.min(...widths), charPxMax: Math.max(...widths), linePx: L.linePx, width: box.width, height: box.height,
      firstColumn: scroll.scrollLeft / L.charPx + 1, lastColumn: (scroll.scrollLeft + scroll.clientWidth) / L.charPx,
      scrollWidth: scroll.scrollWidth, scrollLeft: scroll.scrollLeft, rowColours,
      cursorAt: (() => { const m = document.getElementById('text-cursor').getBoundingClientRect(), p = document.getElementById('text-page').getBoundingClientRect();
        return [Math.round((m.left - p.left) / L.charPx) + 1, Math.round((m.bottom - p.top) / L.linePx), L.cursor.column, L.cursor.row]; })(),
      hint: !document.getElementById('text-hint').hidden, switchShown: document.getElementById('text-switch').getClientRects().length > 0 };
  })()`);
  // The layer's cells as the game sent them, and a character at least 9
  // CSS px wide on the page, every row the same width.
  const layerReadable = (layer) => layer.shown && layer.rows === 25 && layer.wrongCount === 0 && layer.charPx >= 9 &&
    layer.charPxMax - layer.charPx < 0.05 && layer.width <= 390.5;
  const describeLayer = (layer) => layer.shown ? `${layer.charPx.toFixed(2)}-${layer.charPxMax.toFixed(2)} px a character, ` +
    `${layer.linePx.toFixed(1)} px a row, ${layer.width.toFixed(0)}x${layer.height.toFixed(0)} px, columns ` +
    `${layer.firstColumn.toFixed(1)}-${layer.lastColumn.toFixed(1)} in view, ${layer.wrongCount} cells wrong ${JSON.stringify(layer.wrong)}` : 'not shown';
  // The palette colours that cover a text row of the canvas (more than a
  // few pixels of each, so that the smoothing's blends do not count).
  const canvasRowColours = (shot, row) => [...t.textRowColours(shot, row)].filter(([key, n]) => n > 40 &&
    palette.some((p) => hex(p) === key)).map(([key]) => key).sort();

  const send = (type, touchPoints) => t.browser.send('Input.dispatchTouchEvent', { type, touchPoints });
  // Touch emulated: the page's main pointer is coarse, and it shows its
  // controls.
  const touchUp = await waitFor('the on-screen controls', async () =>
    (await t.evaluate('varnaPage.touch && !document.getElementById("pad").hidden')), 10000).catch(() => false);
  t.check(touchUp, 'a touch screen gets the on-screen controls');

  await tap('#overlay');
  // Upright, the menu is in the page's own text, readable, the canvas
  // beneath it; what the menu holds (its first 40 columns) is all in view.
  const menuLayer = await waitFor('the menu in the text layer', async () => {
    const layer = await layerNow();
    return layer.shown && /^1> Path to level data files/.test(layer.lines[0]) ? layer : null;
  }, 10000).catch(() => ({ shown: false }));
  t.save(await t.wholePage(), 'touch_menu_text.png');
  t.check(layerReadable(menuLayer) && menuLayer.firstColumn <= 1.01 && menuLayer.lastColumn >= 40 && menuLayer.switchShown,
    `upright, the menu is in the text layer, its characters and colours as the game's: ${describeLayer(menuLayer)}`);
  // The cursor's underline at the prompt's end, where the game has it.
  const prompt = menuLayer.shown ? Array.from(menuLayer.lines[2]).length + 1 : 0;
  t.check(menuLayer.shown && menuLayer.cursorAt.join() === [prompt, 3, prompt, 3].join(),
    `the layer's cursor is under column ${prompt} of row 3, after the prompt (${menuLayer.cursorAt})`);
  // "Big text" off: the game's own picture, as the tests below read it.
  await tap('#text-switch');
  const pictureShown = await waitFor('the picture in place of the layer', async () => !(await layerNow()).shown, 5000).catch(() => false);
  t.check(pictureShown && await t.evaluate('localStorage.getItem("varnastelle-text-layer")') === 'off',
    '"Big text" switched off shows the canvas, and the choice is kept');
  await t.readArea();
  const menuShot = await t.waitForMenu();
  t.save(menuShot, 'touch_menu.png');
  t.check(menuShot !== null && (await t.state()) === 'running', 'a touch on the overlay starts the game at the menu');
  t.check(await t.evaluate('!document.getElementById("pad-text").hidden && document.getElementById("pad-move").hidden'),
    'the text screen shows the keys it takes, not the pad');
  const canvas = (await boxes(['#screen']))[0];
  t.check(Math.abs(canvas.w - 390) < 1 && Math.abs(canvas.h - 292.5) < 1,
    `upright, the screen is as wide as the page (${canvas.w.toFixed(1)}x${canvas.h.toFixed(1)})`);
  const textKeys = await buttonsOf('#pad-text');
  const textKeysFit = textKeys.every((b) => inside(b, 390, 844) && b.w >= 44 && b.h >= 44 && apart(b, canvas));
  t.check(textKeysFit && textKeys.length >= 10,
    `the ${textKeys.length} text-screen keys are on the page, below the screen, at least 44 px: ${textKeys.map((b) => `${b.s} ${b.w.toFixed(0)}x${b.h.toFixed(0)}`).join(', ')}`);

  // Continuous update off (2, then N), so the board stays as loaded; Esc
  // leaves the menu; Plant (Enter) passes the logo, the credits and the
  // level card.
  const answerBefore = t.textCell(menuShot, 32, 2);
  await tap('#pad-text button[data-code="Digit2"]');
  t.check(await t.waitForScreen('the answer field of item 2', (shot) => count(t.textRowColours(shot, 2, 32, 32), '#0000aa') > 50) !== null,
    'a touch on 2 asks item 2');
  await tap('#pad-text button[data-code="KeyN"]');
  t.check(await t.waitForScreen('the new answer of item 2', (shot) => !t.textRowColours(shot, 2, 32, 32).has('#0000aa') &&
    t.textCell(shot, 32, 2) !== answerBefore) !== null, 'a touch on N answers it');
  await tap('#pad-text button[data-code="Escape"]');
  await waitFor('graphics mode', async () => (await t.screenHeight()) === 480, 30000);
  t.check(await t.evaluate('document.getElementById("pad-text").hidden && !document.getElementById("pad-move").hidden'),
    'graphics mode shows the pad and the play keys');
  const level = t.level(0);
  let passedCard = 0;
  for (let i = 0; i < 3; i++) {  // the logo, the credits, the level card
    const presents = (await t.page()).presents;
    await sleep(300);
    await tap('#pad-plant');
    passedCard = Date.now();
    await waitFor('the next screen', async () => (await t.page()).presents > presents, 30000).catch(() => {});
  }
  const board = await t.waitForScreen('the first level\'s board', (shot) => t.boardMismatches(shot, level).length === 0);
  t.check(board !== null, 'touches on Plant pass the title screens to the first level\'s board');
  t.save(board || await t.screenshot(), 'touch_play.png');

  // From here on the screen alone is shot (a third of the page's pixels).
  await t.readArea();
  t.shootScreenOnly = true;
  const turns = (shot) => [...t.graphicsColours(shot, 520, 200, 545, 209, 1)].join();
  const cursorAt = (shot) => {
    const cells = t.cursorCells(shot);
    return cells.length === 1 ? cells[0] : null;
  };

  // Plant: the block goes into the board and the turns used go from 1 to 2
  // (shown at the next tick, x 520..544 y 200..208). The game plants by
  // itself only when a block's 30 ticks are up, 15 s after the level began:
  // a change seen well before that is the touch's.
  const turnsBefore = turns(await t.screenshot());
  await tap('#pad-plant');
  const planted = await t.waitForScreen('the turn counter to move on', (shot) => turns(shot) !== turnsBefore, 30000);
  const plantedAfter = Date.now() - passedCard;
  t.save(await t.wholePage(), 'touch_planted.png');
  t.check(planted !== null && plantedAfter < 13000,
    `a touch on Plant plants the block: the turn counter moves on, ${(plantedAfter / 1000).toFixed(1)} s into the level`);

  // The pad and the play keys: on the page, clear of the screen and of
  // each other, large enough for a finger.
  const padButtons = [...await buttonsOf('#pad-move'), ...await buttonsOf('#pad-play')];
  const padFits = padButtons.every((b) => inside(b, 390, 844) && b.w >= 44 && b.h >= 44 && apart(b, canvas)) &&
    padButtons.every((a, i) => padButtons.every((b, j) => i === j || apart(a, b)));
  t.check(padFits && padButtons.length === 17, `the 17 controls of play fit, apart, at least 44 px: ` +
    padButtons.map((b) => `${b.s} ${b.w.toFixed(0)}x${b.h.toFixed(0)}`).join(', '));

  // A touch on the pad moves the cursor block one cell. Should the game
  // plant the block meanwhile (a machine slower than the block's 15 s), the
  // block stands elsewhere and the turn counter moves on: tried again from
  // there, three times at most.
  let moved = null;
  let tried = '';
  for (let attempt = 0; attempt < 3 && !moved; attempt++) {
    const before = await t.screenshot();
    const start = cursorAt(before);
    if (!start) {
      tried += ` no single block (${JSON.stringify(t.cursorCells(before))})`;
      await sleep(500);
      continue;
    }
    const [code, delta] = start[1] < 8 ? ['ArrowRight', 1] : ['ArrowLeft', -1];
    const counter = turns(before);
    await tap(`#pad-move button[data-code="${code}"]`);
    const seen = await t.waitForScreen('the cursor block to move', (shot) => {
      const at = cursorAt(shot);
      return (at && at[0] === start[0] && at[1] === start[1] + delta) || turns(shot) !== counter;
    });
    const at = seen && cursorAt(seen);
    tried += ` ${code} from (${start}) to (${at})`;
    if (at && at[0] === start[0] && at[1] === start[1] + delta) moved = seen;
  }
  t.save(await t.wholePage(), 'touch_moved.png');
  t.check(moved !== null, `a touch on the pad moves the block one cell:${tried}`);

  // Pause by touch, then Resume, the pause's only button: Space, which ends
  // the pause and does nothing else, so the board and the block come back
  // as they were (the board is drawn again at the next tick).
  const cellsOf = (shot) => {
    const cells = [];
    for (let row = 1; row <= 8; row++) for (let col = 1; col <= 8; col++) {
      cells.push(hex(pixel(shot, ...t.graphicsPoint(45 * col + 5, 45 * row + 22, shot.area))));
    }
    return cells.join(' ') + ' cursor ' + JSON.stringify(t.cursorCells(shot));
  };
  const boardBefore = await t.screenshot();
  const cellsBefore = cellsOf(boardBefore);
  const turnsAtPause = turns(boardBefore);
  await tap('#pad-play button[data-code="KeyD"]');
  const blackShare = (shot) => {
    const colours = t.graphicsColours(shot, 45, 45, 405, 405, 8);
    return count(colours, '#000000') / total(colours);
  };
  t.check(blackShare(boardBefore) < 0.7, `the board is mostly not black before the pause (${blackShare(boardBefore).toFixed(2)})`);
  const paused = await t.waitForScreen('the pause (the board cleared)', (shot) => blackShare(shot) > 0.9);
  const shownInPause = await t.evaluate(`[...document.querySelectorAll('#pad button')].filter((e) => e.getClientRects().length > 0)
    .map((e) => { const r = e.getBoundingClientRect(); return {s: e.textContent, w: r.width, h: r.height}; })`);
  t.save(await t.wholePage(), 'touch_paused.png');
  t.check(paused !== null && shownInPause.length === 1 && shownInPause[0].s === 'Resume' && shownInPause[0].w >= 200 &&
    shownInPause[0].h >= 100, `in the pause the one button is a big Resume: ${JSON.stringify(shownInPause)}`);
  await tap('#pad-play .resume');
  const resumed = await t.waitForScreen('the board back after Resume', (shot) => cellsOf(shot) === cellsBefore);
  const controlsBack = await t.evaluate(`[...document.querySelectorAll('#pad-move button, #pad-play button')]
    .filter((e) => e.getClientRects().length > 0).length`);
  t.save(resumed || await t.wholePage(), 'touch_resumed.png');
  t.check(resumed !== null && turns(resumed) === turnsAtPause && controlsBack === 17,
    `Resume ends the pause and nothing else: the board, the block and the turns as before, the 17 controls back ` +
    `(${resumed ? 'same board' : cellsOf(await t.screenshot()) + ' not ' + cellsBefore})`);

  // The help, by touch, in the text layer with "Big text" on again: the
  // game's colours row by row as the canvas beneath has them, a swipe pans
  // to column 80 and back, a line says there is more; lying, the picture
  // as it was; Esc back to play.
  await tap('#pad-play button[data-code="F1"]');
  await waitFor('the help', async () => (await t.screenHeight()) === 400, 30000).catch(() => {});
  const helpShot = await t.waitForScreen('the help on the canvas', (shot) => canvasRowColours(shot, 1).length >= 2);
  await tap('#text-switch');
  const helpLayer = await waitFor('the help in the text layer', async () => {
    const layer = await layerNow();
    return layer.shown && /VARNASTELLE/.test(layer.lines[0]) && layer.lines.some((line) => /^Page 1 /.test(line)) ? layer : null;
  }, 10000).catch(() => ({ shown: false }));
  t.save(await t.wholePage(), 'touch_help_text.png');
  const helpColours = helpLayer.shown ? [...new Set(helpLayer.rowColours.flat())] : [];
  const rowsAsCanvas = helpLayer.shown && helpShot ? helpLayer.rowColours.map((c, r) => c.join() === canvasRowColours(helpShot, r + 1).join()) : [];
  t.check(layerReadable(helpLayer) && helpColours.length >= 3 && rowsAsCanvas.length === 25 && rowsAsCanvas.every((same) => same) &&
    helpLayer.firstColumn <= 1.01 && helpLayer.hint,
    `the help is in the text layer, readable, in the canvas's colours row by row (${helpColours.join(' ')}; rows unlike the canvas: ` +
    `${rowsAsCanvas.map((same, r) => same ? '' : `${r + 1} ${helpLayer.rowColours[r]} not ${helpShot && canvasRowColours(helpShot, r + 1)}`).filter(Boolean).join(', ') || 'none'}), ` +
    `opened at its left edge with the line that says there is more: ${describeLayer(helpLayer)}`);
  const swipe = async (fromX, toX) => {
    await send('touchStart', [{ x: fromX, y: 200, id: 1 }]);
    for (let i = 1; i <= 10; i++) await send('touchMove', [{ x: fromX + (toX - fromX) * i / 10, y: 200, id: 1 }]);
    await send('touchEnd', []);
  };
  let panned = helpLayer;
  for (let i = 0; i < 6 && panned.shown && panned.lastColumn < 79.99; i++) {
    await swipe(340, 40);
    panned = await waitFor('the layer to pan', async () => {
      const layer = await layerNow();
      return layer.shown && layer.scrollLeft > panned.scrollLeft ? layer : null;
    }, 5000).catch(() => panned);
  }
  t.save(await t.wholePage(), 'touch_help_panned.png');
  t.check(panned.shown && panned.lastColumn >= 79.99 && await t.evaluate('scrollX === 0 && visualViewport.scale === 1'),
    `swipes pan the help to its column 80, the page itself still: ${describeLayer(panned)}`);
  await swipe(30, 385);
  const back = await waitFor('the layer back at column 1', async () => {
    const layer = await layerNow();
    return layer.shown && layer.firstColumn <= 1.01 ? layer : null;
  }, 5000).catch(() => ({ shown: false }));
  t.check(back.shown && back.hint, `and back to column 1: ${describeLayer(back)}`);
  await t.emulate(lying);
  const lyingLayer = await waitFor('the layer put away lying', async () => {
    const layer = await layerNow();
    return !layer.shown && layer.canvasShown ? layer : null;
  }, 10000).catch(() => ({ shown: true }));
  t.save(await t.wholePage(), 'touch_help_lying.png');
  t.check(!lyingLayer.shown && await t.evaluate('!document.body.classList.contains("text-layer")'),
    'lying, the help is the game\'s picture, no text layer');
  await t.emulate(upright);
  const uprightAgain = await waitFor('the layer back upright', async () => {
    const layer = await layerNow();
    return layer.shown ? layer : null;
  }, 10000).catch(() => ({ shown: false }));
  t.check(layerReadable(uprightAgain), `upright again, the layer is back: ${describeLayer(uprightAgain)}`);
  await tap('#text-switch');
  await waitFor('the picture in place of the layer', async () => !(await layerNow()).shown, 5000).catch(() => {});
  await t.readArea();
  await tap('#pad-text button[data-code="Escape"]');
  t.check(await waitFor('play after the help', async () => (await t.screenHeight()) === 480, 30000).then(() => true, () => false),
    'Esc leaves the help for play');

  // A touch-first screen listens for no pad while the game runs until the
  // player turns the gamepad on in the "Gamepad" panel, and then does.
  t.check(await t.evaluate('varnaPadListeners') === 0 && await t.evaluate('varnaPage.padsListened') === false,
    `in play on a phone the page listens for no gamepad (${await t.evaluate('varnaPadListeners')} listeners)`);
  await tap('#gamepad summary');
  await tap('#gamepad-switch');
  const turnedOn = await waitFor('the page to listen for pads', async () => (await t.evaluate('varnaPadListeners')) === 1, 5000)
    .catch(() => false);
  const switchState = await t.evaluate('[document.getElementById("gamepad-switch").getAttribute("aria-pressed"), ' +
    'localStorage.getItem("varnastelle-gamepad")]');
  t.save(await t.wholePage(), 'touch_gamepad_on.png');
  t.check(turnedOn && switchState.join() === 'true,on',
    `turned on, the page listens for a pad in the game that runs, and keeps the choice (${switchState})`);
  await tap('#gamepad-switch');
  await tap('#gamepad summary');
  t.check(await t.evaluate('varnaPadListeners') === 0 && await t.evaluate('localStorage.getItem("varnastelle-gamepad")') === 'off',
    'turned off again, it stops listening');

  // No scrolling, zooming or selecting under the fingers: a swipe, a
  // spread of two fingers and a long press leave the page as it was.
  await send('touchStart', [{ x: 200, y: 700, id: 1 }]);
  for (let y = 690; y >= 400; y -= 30) await send('touchMove', [{ x: 200, y, id: 1 }]);
  await send('touchEnd', []);
  await send('touchStart', [{ x: 180, y: 150, id: 1 }, { x: 210, y: 150, id: 2 }]);
  for (let d = 40; d <= 160; d += 20) await send('touchMove', [{ x: 195 - d, y: 150, id: 1 }, { x: 195 + d, y: 150, id: 2 }]);
  await send('touchEnd', []);
  for (const [x, y] of [[200, 150], [200, 790]]) {  // on the screen, and below the pad
    await send('touchStart', [{ x, y, id: 1 }]);
    await sleep(1200);
    await send('touchEnd', []);
  }
  await sleep(300);
  const still = await t.evaluate('({scrollY: scrollY, scale: visualViewport.scale, selected: String(getSelection()), ' +
    'fullscreen: !!document.fullscreenElement, ' +
    'touchAction: getComputedStyle(document.body).touchAction, userSelect: getComputedStyle(document.body).userSelect})');
  t.check(still.scrollY === 0 && still.scale === 1 && still.selected === '' && !still.fullscreen &&
    still.touchAction === 'none' && still.userSelect === 'none',
    `the page does not scroll, zoom or select (${JSON.stringify(still)})`);

  // Lying on its side: the pad on the left of the screen, the play keys on
  // its right, the screen as high as the page less its bar.
  await t.emulate(lying);
  await waitFor('the screen to move', async () => Math.abs((await t.readArea()).h - 292.5) > 5, 10000).catch(() => {});
  const [screen, move, play, bar] = await boxes(['#screen', '#pad-move', '#pad-play', '#bar']);
  const lyingButtons = [...await buttonsOf('#pad-move'), ...await buttonsOf('#pad-play')];
  t.check(move && play && move.x + move.w <= screen.x + 0.5 && play.x >= screen.x + screen.w - 0.5 &&
    screen.h >= 390 - bar.h - 40 && lyingButtons.every((b) => inside(b, 844, 390) && apart(b, screen) && b.w >= 40 && b.h >= 40),
    `lying, the pad is left and the play keys right of the screen (${JSON.stringify({ screen, move, play })})`);
  t.save(await t.wholePage(), 'touch_lying.png');
  await t.emulate(upright);
  await waitFor('the screen to move back', async () => Math.abs((await t.readArea()).w - 390) < 1, 10000).catch(() => {});

  // Quit: the farewell, by touch.
  await tap('#pad-play button[data-code="Escape"]');
  await waitFor('the end of the game', async () => (await t.state()) === 'ended', 30000);
  await t.readArea();
  const farewell = await t.waitForScreen('the farewell line', (shot) => count(t.textRowColours(shot, 1, 1, 45), '#0000aa') > 100);
  t.save(await t.wholePage(), 'touch_farewell.png');
  t.check(farewell !== null && (await t.evaluate('varnaPage.exitCode')) === 0, 'a touch on Quit ends the game with its farewell');
  // With no game to take them, the controls go; "Play again" stays.
  const shownAfter = await t.evaluate(`[...document.querySelectorAll('#pad button, #typing')]
    .filter((e) => e.getClientRects().length > 0).map((e) => e.getAttribute('aria-label') || e.textContent || e.id)`);
  const againShown = await t.evaluate('document.getElementById("again").getClientRects().length > 0');
  t.check(shownAfter.length === 0 && againShown,
    `after the farewell no on-screen control is left, and "Play again" shows (left: ${JSON.stringify(shownAfter)})`);

  // Play again by touch, and a data path typed through the typing field
  // (what an on-screen keyboard types arrives as text in it): the game
  // looks for its files there and finds none.
  await tap('#again');
  t.check(await t.waitForMenu('the menu of a second game') !== null, 'a touch on "Play again" starts a new game');
  await tap('#pad-text button[data-code="Digit1"]');
  t.check(await t.waitForScreen('the path field', (shot) => count(t.textRowColours(shot, 1, 32, 75), '#0000aa') > 44 * 50) !== null,
    'a touch on 1 opens the path field');
  await tap('#typing');
  const focused = await waitFor('the typing field to take the focus', async () =>
    (await t.evaluate('document.activeElement && document.activeElement.id')) === 'typing', 10000).catch(() => false);
  t.check(focused, 'a touch on the typing field gives it the focus');
  await t.browser.send('Input.insertText', { text: 'c:\\nowhere\\' });
  await t.press('Enter');
  await waitFor('the path field to close', async () => (await t.evaluate('document.activeElement && document.activeElement.id')) !== 'typing', 10000)
    .catch(() => {});
  await t.waitForScreen('the menu with the new path', (shot) => !t.textRowColours(shot, 1, 1, 80).has('#0000aa'));
  await tap('#pad-text button[data-code="Escape"]');
  const notice = await t.waitForScreen('the missing-data notice', (shot) => count(t.textRowColours(shot, 1, 1, 47), '#aa0000') > 50);
  t.save(await t.wholePage(), 'touch_typed_path.png');
  t.check(notice !== null, 'the path typed into the field reached the game: it finds no data there');
  await tap('#pad-text button[data-code="Enter"]');
  await waitFor('the end of the second game', async () => (await t.state()) === 'ended', 30000);

  // The choice is remembered: turned on, it holds after a reload, and the
  // next game listens.
  await t.evaluate('localStorage.setItem("varnastelle-gamepad", "on")');
  await t.load();
  await tap('#overlay');
  await t.readArea();
  await t.waitForMenu('the menu after the reload');
  t.check(await t.evaluate('varnaPage.padsListened') === true && await t.evaluate('varnaPadListeners') === 1,
    `after a reload the gamepad is still on and the game listens (${await t.evaluate('varnaPadListeners')} listeners)`);
}, { width: 390, height: 844 });
