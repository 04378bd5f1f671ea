// Where the page puts the game's screen, played from the keyboard: at the
// viewports of common screens (1366x657 and 1920x969, the latter also at
// 125% display scaling) the canvas is the largest 4:3 area of the page less
// its bar, centred, its pixels the display's own, and the board shows its
// colours there in graphics mode as the text shows in text mode; full
// screen is entered and left with the bar's button, and in it Esc reaches
// the game; the key hint is whole there in play, and in narrow windows
// (600 and 360 px) the key hint and the buttons fit.
//
// usage: node layout_test.mjs --site DIR --data DIR --chromium PATH --out DIR
import { count, runPageTest, sleep, waitFor } from './harness.mjs';

await runPageTest('layout_test', async (t) => {
  await t.emulate({ width: 1366, height: 657 });
  await t.load();
  await t.browser.click(683, 300);
  t.check(await t.waitForMenu() !== null, 'the game starts at the menu');
  t.check(await t.evaluate('!varnaTextLayer.shown && document.getElementById("text-layer").hidden && !document.getElementById("screen").hidden'),
    'on a desktop the menu is the canvas alone: no text layer');
  await t.press('2');
  await t.press('n');
  await t.press('Escape');
  await waitFor('graphics mode', async () => (await t.screenHeight()) === 480, 30000);
  await t.passTitleScreens();
  const level = t.level(0);

  // The canvas against the rule, worked out here from the page's own boxes:
  // the stage is the page less the bar; the screen's area the largest 4:3
  // one in it, centred, in device pixels.
  const fits = async (what, viewport) => {
    await t.emulate(viewport);
    const ratio = viewport.deviceScaleFactor || 1;
    const measure = async () => {
      const b = await t.evaluate(`(() => { const s = document.getElementById('stage').getBoundingClientRect();
        const c = document.getElementById('screen'); const r = c.getBoundingClientRect();
        const bar = document.getElementById('bar').getBoundingClientRect();
        return {stage: {x: s.left, y: s.top, w: s.width, h: s.height}, canvas: {x: r.left, y: r.top, w: r.width, h: r.height},
          backing: [c.width, c.height], bar: bar.height, innerWidth, innerHeight}; })()`);
      const stageW = Math.round(b.stage.w * ratio), stageH = Math.round(b.stage.h * ratio);
      const m = { ...b, stageW, stageH,
        areaW: stageW * 3 >= stageH * 4 ? Math.floor(stageH * 4 / 3) : stageW,
        areaH: stageW * 3 >= stageH * 4 ? stageH : Math.floor(stageW * 3 / 4),
        canvasW: Math.round(b.canvas.w * ratio), canvasH: Math.round(b.canvas.h * ratio),
        left: Math.round((b.canvas.x - b.stage.x) * ratio), top: Math.round((b.canvas.y - b.stage.y) * ratio) };
      m.ok = m.canvasW === m.areaW && m.canvasH === m.areaH && b.backing[0] === m.areaW && b.backing[1] === m.areaH &&
        Math.abs(m.left - Math.floor((stageW - m.areaW) / 2)) <= 1 && Math.abs(m.top - Math.floor((stageH - m.areaH) / 2)) <= 1;
      m.settled = b.innerWidth === viewport.width && b.innerHeight === viewport.height;
      return m;
    };
    // Until the page has taken the new size and laid the screen out (or
    // the deadline has passed: the check then tells what it found).
    let m = await measure();
    const deadline = Date.now() + 10000;
    while (!(m.settled && m.ok) && Date.now() < deadline) {
      await sleep(100);
      m = await measure();
    }
    t.check(m.stage.w === viewport.width && m.stage.h + m.bar === viewport.height && m.bar <= 40,
      `${what}: the stage is the page less a bar of ${m.bar} px`);
    t.check(m.ok, `${what}: the screen is the largest 4:3 area, centred: ${m.canvasW}x${m.canvasH} device pixels at ` +
      `${m.left},${m.top} (${m.areaW}x${m.areaH} of ${m.stageW}x${m.stageH}), canvas ${m.backing.join('x')}`);
    return m;
  };

  for (const [what, viewport, name] of [
    ['1366x657', { width: 1366, height: 657 }, 'layout_1366x657.png'],
    ['1920x969', { width: 1920, height: 969 }, 'layout_1920x969.png'],
    ['1920x969 at 125% (1536x775)', { width: 1536, height: 775, deviceScaleFactor: 1.25 }, 'layout_1536x775_at_125.png'],
  ]) {
    await fits(what, viewport);
    await t.readArea();
    const shot = await t.waitForScreen(`the board at ${what}`, (s) => t.boardMismatches(s, level).length === 0, 10000) ||
      await t.screenshot();
    t.save(shot, name);
    const wrong = t.boardMismatches(shot, level);
    t.check(wrong.length === 0, `${what}: the board shows LEV0.dat's colours${wrong.length ? ': ' + wrong.slice(0, 4).join('; ') : ''}`);
    // The key hint in play, beside the bar's buttons: whole, not cut.
    const hint = await t.evaluate(`(() => { const keys = document.getElementById('keys');
      return { text: [...keys.children].filter((e) => getComputedStyle(e).display !== 'none').map((e) => e.textContent).join(''),
        width: keys.clientWidth, needs: keys.scrollWidth }; })()`);
    t.check(hint.text.includes('F1 help') && hint.needs <= hint.width + 1,
      `${what}: the key hint "${hint.text}" is whole (${hint.needs} of ${hint.width} px)`);
  }

  // Full screen from the bar's button; in it Esc is the game's: it quits,
  // and the farewell is in text mode, in the same largest 4:3 area.
  await t.emulate({ width: 1920, height: 969 });
  await waitFor('the page at its new size', async () => (await t.evaluate('innerWidth')) === 1920, 10000);
  await sleep(300);
  const button = await t.browser.centreOf('#fullscreen');
  await t.browser.click(...button);
  // Full screen as the page shows it: the browser's state and the button's
  // label, which follows it at the next frame.
  const fullScreen = async () => {
    try {
      return await t.evaluate('[!!document.fullscreenElement, document.getElementById("fullscreen").textContent]');
    } catch {
      return [false, ''];
    }
  };
  const inFullScreen = async () => (await fullScreen()).join() === 'true,Leave full screen';
  const outOfFullScreen = async () => (await fullScreen()).join() === 'false,Full screen';
  const full = await waitFor('full screen', inFullScreen, 20000).catch(() => false);
  t.check(full, `the button enters full screen and then offers to leave it (${await fullScreen()})`);
  const kept = await waitFor('the answer to the request for Esc', async () => (await t.page()).escapeKept, 10000).catch(() => null);
  t.check(kept === 'yes', `in full screen the page asks the browser to keep Esc for the game, and it does (${kept})`);
  await t.press('Escape');
  const ended = await waitFor('the end of the game', async () => (await t.state()) === 'ended', 30000).catch(() => false);
  t.check(ended, 'in full screen Esc reaches the game: it quits');
  await fits('1920x969, text mode', { width: 1920, height: 969 });
  await t.readArea();
  const farewell = await t.waitForFarewell();
  t.save(farewell || await t.screenshot(), 'layout_1920x969_text.png');
  t.check(farewell !== null, '1920x969: the farewell, white on blue in the first text row');
  // Leaving by the button, whether or not the browser left full screen on
  // that Esc too.
  if (!await inFullScreen()) {
    await t.browser.click(...await t.browser.centreOf('#fullscreen'));
    await waitFor('full screen again', inFullScreen, 20000).catch(() => false);
  }
  await t.browser.click(...await t.browser.centreOf('#fullscreen'));
  const left = await waitFor('full screen to end', outOfFullScreen, 20000).catch(() => false);
  t.check(left, `the button leaves full screen (${await fullScreen()})`);

  // The status line is one screen readers announce.
  const status = await t.evaluate('(e => [e.getAttribute("role"), e.getAttribute("aria-live"), e.textContent])(document.getElementById("status"))');
  t.check(status[0] === 'status' && status[1] === 'polite' && status[2] === 'The game has ended.',
    `the status line is announced to screen readers (${status.join(', ')})`);

  // Narrow windows: the hint shows whole, the buttons each on one line
  // inside the page, the status line too once the game has ended.
  for (const width of [600, 360]) {
    await t.emulate({ width, height: 700 });
    await sleep(300);
    const bar = await t.evaluate(`(() => {
      const keys = document.getElementById('keys');
      const shown = [...document.querySelectorAll('#bar > *')].filter((e) => getComputedStyle(e).display !== 'none' && !e.hidden);
      return { hint: keys.textContent.trim() && [...keys.children].filter((e) => getComputedStyle(e).display !== 'none').map((e) => e.textContent).join(''),
        hintCut: keys.scrollWidth > keys.clientWidth + 1,
        parts: shown.map((e) => { const r = e.getBoundingClientRect(); return { id: e.id, left: r.left, right: r.right, height: r.height,
          cut: e.scrollWidth > e.clientWidth + 1, text: e.textContent }; }) }; })()`);
    const fine = !bar.hintCut && bar.parts.every((p) => p.left >= 0 && p.right <= width + 0.5 && p.height <= 32 && !p.cut);
    t.check(fine && bar.parts.some((p) => p.id === 'again') && bar.parts.some((p) => p.id === 'status'),
      `${width} px wide: hint "${bar.hint}" and ${bar.parts.map((p) => `${p.id} ${Math.round(p.left)}..${Math.round(p.right)}` +
        `${p.cut ? ' cut' : ''} h${Math.round(p.height)}`).join(', ')} fit`);
    t.save(await t.screenshot(), `layout_${width}_wide.png`);
  }
}, { width: 1920, height: 969 });
