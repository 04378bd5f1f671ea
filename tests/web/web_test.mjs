// The web version played from the keyboard in headless Chromium, as a
// player would: the page is served from 127.0.0.1, the start overlay
// clicked, keys typed through the DevTools protocol, and what is on the
// page checked in screenshots: the settings menu, the logo, credits and
// level card, the first level's board (against LEV0.dat) at a whole factor,
// the speaker's click and the sound system's rest, the game asleep between
// its ticks, the farewell line, "Play again" started with Enter and with
// Space, the cursor's blink redrawing its cell only.
//
// usage: node web_test.mjs --site DIR --data DIR --chromium PATH --out DIR
// (Node.js 18 or later, no npm packages)
import { count, near, palette, pixel, runPageTest, sleep, total, waitFor, whiteOnBlack } from './harness.mjs';

await runPageTest('web_test', async (t) => {
  // A stage of exactly 1280x960 (the page less its bar): graphics mode at 2x
  // with no smoothing at all.
  await t.load();
  const bar = await t.evaluate('document.getElementById("bar").getBoundingClientRect().height');
  await t.emulate({ width: 1280, height: 960 + bar });
  await waitFor('the canvas to take its new size', async () => (await t.readArea()).w === 1280);
  const geometry = await t.evaluate('varnaPage.layout');
  t.check(t.area.w === 1280 && t.area.h === 960 && geometry.enlargedWidth === 1280 && geometry.enlargedHeight === 960,
    `the screen fills the stage at a whole factor: ${t.area.w}x${t.area.h}, enlarged ${geometry.enlargedWidth}x${geometry.enlargedHeight}`);
  await t.screenshot('web_overlay.png');

  // The start overlay: a click starts the sound and the game.
  const clicked = Date.now();
  await t.browser.click(640, 480);
  const menuShot = await waitFor('the settings menu', async () => {
    if ((await t.screenHeight()) !== 400) return null;
    const shot = await t.screenshot();
    return count(t.textRowColours(shot, 1), '#ffffff') > 100 ? shot : null;
  }, 30000);
  const toMenuMs = Date.now() - clicked;
  t.save(menuShot, 'web_menu.png');
  const timing = await t.page();
  console.log(`time: page load to game ready ${Math.round(timing.readyMs - timing.loadStartMs)} ms in the page; ` +
    `click to menu on screen ${Math.round(timing.firstPresentMs - timing.startMs)} ms in the page ` +
    `(${toMenuMs} ms seen in screenshots)`);
  t.check(timing.state === 'running', 'the game runs after the click');
  t.check(await t.evaluate('document.getElementById("overlay").hidden'), 'the overlay is gone');
  // Menu: white text on black in rows 1 to 3, nothing below.
  for (const row of [1, 2, 3]) {
    const white = count(t.textRowColours(menuShot, row, 1, 28), '#ffffff');
    t.check(white > 50, `menu row ${row} has white text (${white} pixels)`);
  }
  const empty = t.textRowColours(menuShot, 12);
  t.check(empty.size === 1 && empty.has('#000000'), `menu row 12 is black (${[...empty.keys()].join(' ')})`);

  // The sound is off, so the sound system goes to rest after a second.
  const resting = await waitFor('the sound system to rest', async () => (await t.page()).audioState === 'suspended', 30000)
    .catch(() => false);
  t.check(resting, `the sound system rests in silence (${(await t.page()).audioState})`);

  // Continuous update off (typed "2" and "n"), so the board stays as loaded:
  // "2" lays a blue field over the answer in column 32, and once "n" is
  // answered the menu comes back with an N where the Y was.
  const answerBefore = t.textCell(menuShot, 32, 2);
  await t.press('2');
  const asking = await t.waitForScreen('the blue answer field of item 2',
    (shot) => count(t.textRowColours(shot, 2, 32, 32), '#0000aa') > 100);
  t.check(asking !== null, 'item 2 lays a blue field over its answer');
  await t.press('n');
  const menuNo = await t.waitForScreen('the menu with the new answer of item 2', (shot) =>
    whiteOnBlack(t.textRowColours(shot, 2, 32, 32)) && t.textCell(shot, 32, 2) !== answerBefore) || await t.screenshot();
  t.save(menuNo, 'web_menu_no.png');
  t.check(t.textCell(menuNo, 32, 2) !== answerBefore && whiteOnBlack(t.textRowColours(menuNo, 2, 32, 32)),
    'the new answer stands in place of the old one, white on black');

  // Esc leaves the menu for graphics mode and the logo picture; Space the
  // logo, then the credits (the second line in light blue), then the level
  // card (its title in white in the top-left corner).
  await t.press('Escape');
  const title = await t.waitForScreen('the logo picture', (shot) => {
    const colours = t.graphicsColours(shot, 0, 0, 280, 240, 4);
    return total(colours) - count(colours, '#000000') > total(colours) / 2;
  });
  t.check((await t.screenHeight()) === 480, 'graphics mode after the menu');
  t.check(title !== null, 'the logo picture fills the top-left of the screen');
  t.save(title || await t.screenshot(), 'web_title.png');
  await t.press('Space');
  const credits = await t.waitForScreen('the credits', (shot) =>
    count(t.graphicsColours(shot, 0, 40, 640, 140), '#5555ff') > 50 &&
    count(t.graphicsColours(shot, 0, 150, 280, 240, 4), '#000000') === total(t.graphicsColours(shot, 0, 150, 280, 240, 4)));
  t.check(credits !== null, 'Space leaves the logo for the credits, white and light blue lines on black');
  t.save(credits || await t.screenshot(), 'web_credits.png');
  await t.press('Space');
  const card = await t.waitForScreen('the level card', (shot) =>
    count(t.graphicsColours(shot, 0, 0, 240, 8, 1), '#ffffff') > 100 &&
    count(t.graphicsColours(shot, 0, 40, 640, 140), '#5555ff') === 0);
  t.check(card !== null, 'Space leaves the credits for the level card, its title in white at the top');
  t.save(card || await t.screenshot(), 'web_level_card.png');
  await t.press('Space');

  const level = t.level(0);
  const playShot = await t.waitForScreen('the first level\'s board', (shot) => t.boardMismatches(shot, level).length === 0) ||
    await t.screenshot();
  t.save(playShot, 'web_play.png');
  const wrong = t.boardMismatches(playShot, level);
  t.check(wrong.length === 0, `the 64 board cells show LEV0.dat's colours${wrong.length ? ': ' + wrong.slice(0, 5).join('; ') : ''}`);
  // Cell outlines, one machine pixel wide, as sharp as the cells: black
  // around coloured cells, dark grey around black ones.
  const outline = pixel(playShot, ...t.graphicsPoint(45 * 1 + 20, 45 * 1, playShot.area));
  t.check(near(outline, palette[level[0] - 200 !== 0 ? 0 : 8], 0), `cell (1,1) has its outline, unsmoothed (${outline})`);

  // In play with no key the game sleeps from tick to tick (two a second):
  // a few wakes a second, not one every hundredth.
  const before = await t.page();
  const idleFrom = Date.now();
  await sleep(3000);
  const after = await t.page();
  const wakesPerSecond = (after.waits - before.waits) / ((Date.now() - idleFrom) / 1000);
  t.check(after.waits - before.waits > 0 && wakesPerSecond <= 10,
    `in idle play the game wakes ${wakesPerSecond.toFixed(1)} times a second (at most 10)`);

  // Sound on (S), then a cursor key: its click is 100 Hz for 5 ms, placed
  // 5 ms apart on the audio clock, although the sound system was resting.
  // With the sound off there are no tones, so the count is taken before S.
  const tonesBefore = (await t.page()).tones.length;
  await t.press('s');
  await t.press('ArrowRight');
  // Only the first two: on a loaded machine the next read may come late
  // enough for the game's own later tones (the time running out) to follow.
  const tones = await waitFor('the cursor key\'s click', async () => {
    const all = (await t.page()).tones.slice(tonesBefore);
    return all.length >= 2 ? all.slice(0, 2) : null;
  }, 30000).catch(async () => (await t.page()).tones.slice(tonesBefore));
  t.check(tones.length === 2 && tones[0][0] === 100 && tones[1][0] === 0,
    `the cursor key's click: tone 100 Hz, then silence (${JSON.stringify(tones)})`);
  if (tones.length === 2) {
    const audioGap = (tones[1][2] - tones[0][2]) * 1000;
    t.check(Math.abs(tones[1][1] - tones[0][1] - 5) < 0.01 && Math.abs(audioGap - 5) < 0.1,
      `the click lasts 5 ms (${(tones[1][1] - tones[0][1]).toFixed(3)} ms speaker time, ${audioGap.toFixed(3)} ms audio time)`);
  }
  const wokeUp = await waitFor('the sound system to wake for the click', async () => (await t.page()).audioState === 'running', 10000)
    .then(() => true, () => false);
  t.check(wokeUp, 'the tone woke the sound system');
  const restsAgain = await waitFor('the sound system to rest again', async () => (await t.page()).audioState === 'suspended', 30000)
    .then(() => true, () => false);
  t.check(restsAgain, 'a second after the click the sound system rests again');

  // Esc quits: the farewell line in text mode, and "Play again" takes the
  // focus.
  await t.press('Escape');
  await waitFor('the end of the game', async () => (await t.state()) === 'ended', 30000);
  const farewell = await t.waitForFarewell() || await t.screenshot();
  t.save(farewell, 'web_farewell.png');
  const end = await t.evaluate('({code: varnaPage.exitCode, message: varnaPage.message, ' +
    'again: !document.getElementById("again").hidden, focused: document.activeElement && document.activeElement.id, ' +
    'text: document.getElementById("status").textContent})');
  t.check(end.code === 0 && end.message === '', `the game ended with exit code 0 (${end.code}, "${end.message}")`);
  t.check(end.again && end.focused === 'again', `"Play again" is offered and has the focus (focus on "${end.focused}", status: "${end.text}")`);
  t.check((await t.screenHeight()) === 400, 'the farewell is in text mode');
  const row1 = t.textRowColours(farewell, 1, 1, 45);
  t.check(count(row1, '#ffffff') > 100 && count(row1, '#0000aa') > 100,
    `farewell row 1 is white on blue (${count(row1, '#ffffff')} white, ${count(row1, '#0000aa')} blue pixels)`);
  const afterText = t.textRowColours(farewell, 1, 47, 80);
  t.check(afterText.size === 1 && afterText.has('#000000'), `farewell row 1 is black after its text (${[...afterText.keys()].join(' ')})`);
  const row2 = t.textRowColours(farewell, 2);
  t.check(row2.size === 1 && row2.has('#000000'), 'farewell row 2 is black');
  await sleep(1500);
  const idleAfterEnd = await t.page();
  await sleep(2000);
  const stillAfterEnd = await t.page();
  t.check(stillAfterEnd.waits === idleAfterEnd.waits && stillAfterEnd.paints === idleAfterEnd.paints &&
    stillAfterEnd.audioState !== 'running', `after the end nothing runs (${stillAfterEnd.waits - idleAfterEnd.waits} wakes, ` +
    `${stillAfterEnd.paints - idleAfterEnd.paints} paints, sound system ${stillAfterEnd.audioState})`);

  // Enter on "Play again": the menu comes back.
  await t.press('Enter');
  const secondMenu = await t.waitForMenu('the menu of a second game');
  t.check(secondMenu !== null && (await t.state()) === 'running', 'Enter on "Play again" starts a new game at the settings menu');
  t.save(secondMenu, 'web_menu_again.png');

  // A data path that names no folder: the missing-data-files notice, white
  // on red, awaits a line with the blinking cursor; then the game ends and
  // the notice stays on the page.
  await t.press('1');
  const pathField = await t.waitForScreen('the blue path field of item 1',
    (shot) => count(t.textRowColours(shot, 1, 32, 75), '#0000aa') > 44 * 100);
  t.check(pathField !== null, 'item 1 lays a blue field over the path');
  await t.typeText('c:\\nowhere\\');
  await t.press('Enter');
  await t.waitForScreen('the menu with the new path', (shot) => {
    const colours = t.textRowColours(shot, 1, 1, 80);
    return !colours.has('#0000aa') && count(colours, '#ffffff') > 0;
  });
  await t.press('Escape');
  const notice = await t.waitForScreen('the missing-data notice', (shot) => {
    const colours = t.textRowColours(shot, 1, 1, 47);
    return count(colours, '#ffffff') > 100 && count(colours, '#aa0000') > 100;
  }) || await t.screenshot();
  t.save(notice, 'web_missing_data.png');
  const heading = t.textRowColours(notice, 1, 1, 47);
  t.check(count(heading, '#ffffff') > 100 && count(heading, '#aa0000') > 100,
    `the missing-data notice's heading is white on red (${count(heading, '#ffffff')} white, ${count(heading, '#aa0000')} red pixels)`);

  // The cursor blinks: screenshots apart differ in one character cell
  // only, and the page redraws no more than that cell for it. Shots go on
  // until three have differed from the first, for up to thirty seconds on a
  // machine slow to paint.
  const paintsBefore = await t.page();
  const blinkShots = [notice];
  let box = null;
  let changedShots = 0;
  const blinkDeadline = Date.now() + 30000;
  while (Date.now() < blinkDeadline && changedShots < 3) {
    await sleep(90);
    const shot = await t.screenshot();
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
  const paintsAfter = await t.page();
  const cellW = t.area.w / 80, cellH = t.area.h / 25;
  t.check(box !== null && box[2] - box[0] < cellW + 2 && box[3] - box[1] < cellH + 2,
    `the cursor blinks within one character cell (${box ? `${box[2] - box[0] + 1}x${box[3] - box[1] + 1} pixels at ${box[0]},${box[1]}` : 'no change'})`);
  const paints = paintsAfter.paints - paintsBefore.paints;
  const perPaint = (paintsAfter.painted - paintsBefore.painted) / Math.max(paints, 1);
  t.check(paints >= 2 && perPaint <= 8 * 16, `each blink redraws the cursor's cell only (${paints} paints, ` +
    `${perPaint.toFixed(0)} screen pixels each, a cell is 128)`);

  await t.press('Enter');
  await waitFor('the end of the second game', async () => (await t.state()) === 'ended', 30000);
  t.check((await t.evaluate('varnaPage.exitCode')) === 0, 'the notice ends the game with exit code 0');
  const kept = t.textRowColours(await t.screenshot(), 1, 1, 47);
  t.check(count(kept, '#aa0000') > 100, 'the notice stays on the page after the end');

  // Space on "Play again", which has the focus again.
  t.check((await t.evaluate('document.activeElement && document.activeElement.id')) === 'again',
    '"Play again" has the focus after the second game');
  await t.press('Space');
  t.check(await t.waitForMenu('the menu of a third game') !== null, 'Space on "Play again" starts a new game too');
});
