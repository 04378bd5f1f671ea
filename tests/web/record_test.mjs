// Recordings on the page, in headless Chromium. A short game played from
// the keyboard (the menu, moves, plantings, the sound on, the help and
// back, the census and back, Esc to the farewell); "Save recording" is
// reached by Tab and pressed with Enter, and tapped on a phone's page, and
// the real downloads are caught in a folder. The headless driver replays
// the file alone to the page's final state and text screen. The same file
// dropped on the page plays to the same end screen, paused, at 16 times
// and with keys pressed that never reach the game; picked with "Play a
// recording" it stops at Esc; bad files (damaged, another version, other
// data, not a recording) each give the headless driver's one-line message
// in the status line, and the page plays on.
//
// usage: node record_test.mjs --site DIR --data DIR --chromium PATH --out DIR --headless PATH
// (the headless driver also from VARNA_HEADLESS)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { count, runPageTest, runTool, sleep, waitFor } from './harness.mjs';

await runPageTest('record_test', async (t) => {
  const headless = t.args.headless || process.env.VARNA_HEADLESS;
  if (!headless || !fs.existsSync(headless)) throw new Error('the headless driver is needed: --headless PATH');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varna-record-test-'));
  const downloads = path.join(work, 'downloads');
  fs.mkdirSync(downloads);

  // Downloads go to the folder, and their progress is told.
  const finished = [];
  t.browser.listeners.push((msg) => {
    if (msg.method === 'Browser.downloadWillBegin') finished.push({ guid: msg.params.guid, name: msg.params.suggestedFilename });
    if (msg.method === 'Browser.downloadProgress' && msg.params.state !== 'inProgress') {
      const d = finished.find((f) => f.guid === msg.params.guid);
      if (d) d.state = msg.params.state;
    }
  });
  await t.browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true }, null);
  const download = async (what, press) => {
    const before = finished.length;
    await press();
    const d = await waitFor(what, async () => finished.length > before && finished[before].state ? finished[before] : null, 30000)
      .catch(() => null);
    if (!d || d.state !== 'completed') return null;
    const file = path.join(downloads, d.name);
    return await waitFor(`${d.name} in the folder`, async () => fs.existsSync(file) ? file : null, 10000).catch(() => null);
  };

  // Graphics mode at a whole factor, as in the keyboard test.
  await t.load();
  const bar = await t.evaluate('document.getElementById("bar").getBoundingClientRect().height');
  const wide = { width: 1280, height: 960 + bar };
  await t.emulate(wide);
  await waitFor('the canvas to take its new size', async () => (await t.readArea()).w === 1280);
  t.shootScreenOnly = true;  // the shots compared hold the screen, not the bar's changing status line
  const mode = async (height, what) => waitFor(what, async () => (await t.screenHeight()) === height, 30000).then(() => true, () => false);
  const nextScreen = async (key, what) => {
    const before = (await t.page()).presents;
    await t.press(key);
    return waitFor(what, async () => (await t.page()).presents > before, 30000).then(() => true, () => false);
  };

  // ---- the game, recorded ----
  await t.browser.click(640, 480);
  t.check(await t.waitForMenu() !== null, 'the game starts at the menu');
  t.check(await t.evaluate('document.getElementById("open-recording").hidden'), '"Play a recording" is not offered while a game runs');
  await t.press('Escape');
  t.check(await mode(480, 'the logo'), 'Esc leaves the menu for the logo');
  await sleep(300);
  for (const screen of ['the credits', 'the level card', 'the board']) {
    t.check(await nextScreen('Space', screen), `Space shows ${screen}`);
    await sleep(300);
  }
  for (const key of ['ArrowRight', 'ArrowRight', 'ArrowDown', 'Enter', 's', 'ArrowLeft', 'Enter', 'ArrowUp', 'Home']) {
    await t.press(key);
    await sleep(100);
  }
  await t.press('F1');
  t.check(await mode(400, 'the help'), 'F1 opens the help (text mode)');
  await t.screenshot('record_help.png');
  await t.press('PageDown');
  await sleep(200);
  await t.press('Escape');
  t.check(await mode(480, 'play after the help'), 'Esc leaves the help for play');
  await sleep(300);
  await t.press('F5');
  t.check(await mode(400, 'the census'), 'F5 opens the census (text mode)');
  await t.screenshot('record_census.png');
  await t.press('Enter');
  t.check(await mode(480, 'play after the census'), 'Enter leaves the census for play');
  await sleep(300);
  await t.press('Escape');
  await waitFor('the end of the game', async () => (await t.state()) === 'ended', 30000);
  const farewell = await t.waitForFarewell() || await t.screenshot();
  t.save(farewell, 'record_farewell.png');
  const area = await t.readArea();
  t.check(area.w === 1280 && area.h === 960, `with the end's buttons in the bar the screen keeps its size (${area.w}x${area.h})`);
  const game = await t.page();
  const gameState = JSON.parse(game.lastState || 'null');
  t.check(gameState && gameState.quitRequested && gameState.soundOn && gameState.turnsUsed === 3,
    `the page's final state: quit, the sound on, two plantings (${game.lastState})`);
  t.check(game.recording && game.recording.bytes > 100 && !game.recording.full && /^varnastelle-\d{8}-\d{6}\.rec$/.test(game.recording.name),
    `the game is recorded: ${JSON.stringify(game.recording)}`);
  console.log(`a recording of a short game on the page: ${game.recording && game.recording.bytes} bytes`);
  const end = await t.evaluate('({save: !document.getElementById("save-recording").hidden, ' +
    'text: document.getElementById("save-recording").textContent, open: !document.getElementById("open-recording").hidden, ' +
    'focused: document.activeElement && document.activeElement.id})');
  t.check(end.save && end.text === 'Save recording' && end.open && end.focused === 'again',
    `at the farewell "Save recording" and "Play a recording" are offered, "Play again" has the focus (${JSON.stringify(end)})`);

  // Saved from the keyboard: Tab from "Play again", then Enter.
  await t.press('Tab');
  const focused = await t.evaluate('document.activeElement && document.activeElement.id');
  t.check(focused === 'save-recording', `Tab from "Play again" reaches "Save recording" (${focused})`);
  const saved = await download('the download by Enter', () => t.press('Enter'));
  t.check(saved !== null, `Enter on "Save recording" downloads the recording (${saved && path.basename(saved)})`);
  if (!saved) return;
  const bytes = fs.readFileSync(saved);
  t.check(path.basename(saved) === game.recording.name && bytes.length === game.recording.bytes &&
    bytes.subarray(0, 24).toString('latin1') === 'VARNASTELLE RECORDING 2\n',
    `the file is the recording: ${path.basename(saved)}, ${bytes.length} bytes, "${bytes.subarray(0, 23).toString('latin1')}"`);

  // Each run counts: a recording handed over has ended once the count has
  // gone up and the page is at its end again.
  const playedThrough = async (what, hand) => {
    const runs = (await t.page()).runs;
    await hand();
    return waitFor(what, async () => {
      const p = await t.page();
      return p.runs > runs && p.state === 'ended' && p.playbackEnd !== null;
    }, 60000).then(() => true, () => false);
  };

  // ---- the headless driver, from the file alone ----
  const script = path.join(work, 'final.script');
  fs.writeFileSync(script, 'state\nscreen\n');
  const replay = runTool('the headless replay of the saved recording', headless, ['--replay', saved, script]);
  const lines = replay.stdout.split('\n');
  t.check(replay.status === 0 && lines.includes('exit 0'), `the headless replay plays the game to its end (exit ${replay.status}: ${replay.stderr.trim()})`);
  t.check(lines[0] === game.lastState, `the replay's final state is the page's:\n  page   ${game.lastState}\n  replay ${lines[0]}`);
  const screenAt = lines.indexOf('--- screen');
  const replayScreen = screenAt >= 0 ? lines.slice(screenAt + 1, lines.indexOf('---', screenAt + 1)).join('\n') + '\n' : '';
  t.check(replayScreen === game.lastScreen && game.lastScreen.startsWith('Thank You for playing'),
    `the replay's last screen is the page's farewell ("${game.lastScreen.split('\n')[0]}")`);

  // ---- dropped back on the page ----
  const drop = async (file) => {
    const at = { x: 640, y: 480 };
    const data = { items: [], files: [file], dragOperationsMask: 1 };
    for (const type of ['dragEnter', 'dragOver', 'drop']) await t.browser.send('Input.dispatchDragEvent', { type, ...at, data });
  };
  const pick = async (file) => {
    const input = await t.browser.send('Runtime.evaluate', { expression: 'document.getElementById("recording-file")' });
    await t.browser.send('DOM.setFileInputFiles', { files: [file], objectId: input.result.objectId });
  };
  // The file chooser a press of "Play a recording" opens, answered with
  // the file as a player would pick it.
  const choosers = [];
  t.browser.listeners.push((msg) => { if (msg.method === 'Page.fileChooserOpened') choosers.push(msg.params); });
  await t.browser.send('Page.setInterceptFileChooserDialog', { enabled: true });
  const choose = async (file, press) => {
    const before = choosers.length;
    await press();
    const chooser = await waitFor('the file chooser', async () => choosers[before], 10000).catch(() => null);
    if (chooser) await t.browser.send('DOM.setFileInputFiles', { files: [file], backendNodeId: chooser.backendNodeId });
    return chooser !== null;
  };
  const playback = () => t.evaluate('varnaPage.playback');
  const status = () => t.evaluate('(e => ({text: e.textContent, error: e.className === "error"}))(document.getElementById("status"))');

  await drop(saved);
  const started = await waitFor('the playback to start', async () => (await playback()) !== null, 30000).then(() => true, () => false);
  t.check(started, 'a recording dropped on the page plays');
  // Paused at once; keys that would move the block, open the help or plant
  // if they reached the game; then 16 times as fast, and on.
  await t.press('Space');
  const paused = await waitFor('the pause', async () => (await playback())?.paused, 10000).then(() => true, () => false);
  const pausedStatus = await status();
  t.check(paused && pausedStatus.text.startsWith(`Paused: ${game.recording.name}`), `Space pauses it ("${pausedStatus.text}")`);
  const controlsShown = await t.evaluate('!document.getElementById("playback").hidden && document.getElementById("playback-pause").textContent');
  t.check(controlsShown === 'Resume', `the bar offers the playback's controls (${controlsShown})`);
  await t.wholePage('record_paused.png');
  // The page's own keys still act in a playback: F12 puts the colour marks
  // on, and off again.
  const aidIs = (on) => waitFor(`the colour marks ${on ? 'on' : 'off'}`,
    async () => (await t.evaluate('window.varnaColourAid.on')) === on, 10000).then(() => true, () => false);
  const aidBefore = await t.evaluate('window.varnaColourAid.on');
  await t.press('F12');
  const aidSwitched = await aidIs(!aidBefore);
  await t.press('F12');
  t.check(aidSwitched && await aidIs(aidBefore) && (await playback())?.paused,
    'F12 switches the colour marks during a playback, which stays paused');
  // The playback's bar fits a window 360 px wide.
  await t.emulate({ width: 360, height: 700 });
  const fits = await waitFor('the narrow bar', async () => t.evaluate(`(() => {
    const shown = [...document.querySelectorAll('#bar > *, #playback > *')].filter((e) => getComputedStyle(e).display !== 'none' && !e.hidden);
    return innerWidth === 360 && shown.every((e) => { const r = e.getBoundingClientRect(); return r.left >= 0 && r.right <= 360.5 && r.height <= 32 &&
      e.scrollWidth <= e.clientWidth + 1; }) && shown.map((e) => e.id || e.textContent); })()`), 10000).catch(() => null);
  t.check(fits !== null, `360 px wide, the playback's bar fits (${fits})`);
  await t.wholePage('record_paused_360.png');
  await t.emulate(wide);
  await waitFor('the wide page again', async () => (await t.readArea()).w === 1280);
  for (const key of ['ArrowRight', 'F1', 'Enter', 'c', 'ArrowDown', 'Home']) await t.press(key);
  for (let i = 0; i < 5; i++) await t.press('+');
  await t.press('-');
  const slower = (await playback())?.speed;
  for (let i = 0; i < 2; i++) await t.press('+');
  const fastest = (await playback())?.speed;
  t.check(slower === 8 && fastest === 16, `+ doubles the speed up to 16, - halves it (${slower}, then ${fastest})`);
  await t.press('Space');
  t.check(!(await playback())?.paused, 'Space resumes it');
  const playedStatus = (await status()).text;
  t.check(playedStatus.startsWith(`Playing ${game.recording.name} at 16\u00d7`), `the status line tells the speed ("${playedStatus}")`);
  await waitFor('the playback to end', async () => (await t.state()) === 'ended', 60000);
  const played = await t.page();
  const playedShot = await t.waitForFarewell('the farewell line of the playback') || await t.screenshot();
  t.save(playedShot, 'record_played.png');
  t.check(played.playbackEnd === 'played' && played.lastState === game.lastState && played.lastScreen === game.lastScreen,
    `it plays to the game's end, the keys pressed meanwhile unseen by the game: same state and text screen (${played.playbackEnd})`);
  // The two last screens as the page shows them: the same but for the
  // blinking cursor, within one character cell.
  let box = null;
  for (let y = 0; y < farewell.height; y++) for (let x = 0; x < farewell.width; x++) {
    const i = (y * farewell.width + x) * 3;
    if (farewell.rgb[i] !== playedShot.rgb[i] || farewell.rgb[i + 1] !== playedShot.rgb[i + 1] || farewell.rgb[i + 2] !== playedShot.rgb[i + 2]) {
      box = box ? [Math.min(box[0], x), Math.min(box[1], y), Math.max(box[2], x), Math.max(box[3], y)] : [x, y, x, y];
    }
  }
  const cellW = playedShot.area.w / 80, cellH = playedShot.area.h / 25;
  t.check(box === null || (box[2] - box[0] < cellW + 2 && box[3] - box[1] < cellH + 2),
    `the playback's last screen is the game's (${box ? `differing in ${box[2] - box[0] + 1}x${box[3] - box[1] + 1} pixels at ${box[0]},${box[1]}` : 'identical'})`);
  const afterPlay = await t.evaluate('({status: document.getElementById("status").textContent, save: !document.getElementById("save-recording").hidden, ' +
    'controls: !document.getElementById("playback").hidden, focused: document.activeElement && document.activeElement.id})');
  t.check(afterPlay.status === `${game.recording.name} has played to its end.` && !afterPlay.save && !afterPlay.controls &&
    afterPlay.focused === 'again', `after the playback: "${afterPlay.status}", no recording to save, "Play again" has the focus`);

  // Picked with "Play a recording", reached by Tab, and stopped by Esc.
  await t.press('Tab');
  const chosen = await choose(saved, () => t.press('Enter'));
  t.check(chosen, 'Tab from "Play again" and Enter on "Play a recording" open the file chooser');
  await waitFor('the second playback', async () => (await playback()) !== null, 30000);
  await t.press('Escape');
  await waitFor('the stop', async () => (await t.state()) === 'ended', 30000);
  const stopped = await t.page();
  t.check(stopped.playbackEnd === 'stopped' && (await status()).text === `Stopped playing ${game.recording.name}.`,
    `a picked recording plays, and Esc stops it (${stopped.playbackEnd}, "${(await status()).text}")`);

  // ---- bad recordings ----
  const text = bytes.toString('latin1');
  const body = text.indexOf('\n\n') + 2;
  const damaged = Buffer.from(bytes);
  damaged[body] = 0x5a;
  const cases = [
    ['damaged.rec', damaged],
    ['other-version.rec', Buffer.from(text.replace(/^version .*$/m, 'version 0.9.1'), 'latin1')],
    ['other-data.rec', Buffer.from(text.replace(/^data-checksum .*$/m, 'data-checksum 00000000'), 'latin1')],
    ['not-a-recording.rec', fs.readFileSync(path.join(t.args.out, 'record_farewell.png'))],
  ];
  for (const [name, content] of cases) {
    const file = path.join(work, name);
    fs.writeFileSync(file, content);
    const driver = runTool(`the headless replay of ${name}`, headless, ['--replay', file, script]);
    const line = driver.stderr.trim();
    // The driver's line less its own name and the file's.
    const message = line.replace(/^varnastelle-headless: /, '').replace(`${file}: `, '');
    t.check(driver.status === 3 && line.split('\n').length === 1 && message.length > 0,
      `${name}: the headless driver refuses it with one line (exit ${driver.status}: ${line})`);
    t.check(await playedThrough(`the end of ${name}`, () => pick(file)), `${name}: the page takes it and comes to an end`);
    const shown = await status();
    t.check(shown.error && shown.text === `${name}: ${message}` && (await t.evaluate('varnaPage.playbackEnd')) === 'refused',
      `${name}: the page's status line says "${shown.text}"`);
  }
  await t.emulate({ width: 360, height: 700 });
  await sleep(300);
  await t.wholePage('record_refused_360.png');
  await t.emulate(wide);

  // The page plays on: "Play again" starts a game.
  t.check((await t.evaluate('document.activeElement && document.activeElement.id')) === 'again', '"Play again" has the focus after a refused recording');
  await t.press('Enter');
  t.check(await t.waitForMenu('the menu of a new game') !== null && (await t.state()) === 'running', 'after the bad recordings a new game starts at the menu');
  // A recording dropped while a game runs stops the game and plays.
  await drop(saved);
  const replaced = await waitFor('the playback in place of the game', async () => (await playback()) !== null, 30000).then(() => true, () => false);
  t.check(replaced, 'a recording dropped during a game stops the game and plays');
  await t.press('Escape');
  await waitFor('the stop', async () => (await t.state()) === 'ended', 30000);

  // ---- by touch, on a phone's page 360 px wide ----
  // A game to its farewell, then a tap on "Save recording", and a
  // recording picked with "Play a recording" (a touch screen's file
  // picker) played to its end.
  t.shootScreenOnly = false;
  await t.emulate({ width: 360, height: 700, deviceScaleFactor: 3, mobile: true, touch: true });
  await t.load();
  await t.browser.tap(180, 150);
  t.check(await waitFor('a game on the phone', async () => (await t.state()) === 'running', 30000).then(() => true, () => false),
    'a tap starts a game on the phone');
  // The menu comes in the page's text layer: "Big text" off shows the
  // game's picture, which this test reads.
  await waitFor('the text layer on the phone', async () => t.evaluate('window.varnaTextLayer.shown'), 30000).catch(() => {});
  const bigText = await t.browser.centreOf('#text-switch');
  if (bigText) await t.browser.tap(...bigText);
  await waitFor('the picture on the phone', async () => t.evaluate('!window.varnaTextLayer.shown'), 10000).catch(() => {});
  await t.readArea();
  t.check(await t.waitForMenu('the menu on the phone') !== null, 'the menu on the phone');
  await t.press('Escape');
  for (const screen of ['the credits', 'the level card', 'the board']) {
    await sleep(300);
    await nextScreen('Space', screen);
  }
  await sleep(300);
  await t.press('Escape');
  await waitFor('the farewell on the phone', async () => (await t.state()) === 'ended', 30000);
  const phoneRecording = (await t.page()).recording;
  const button = await t.browser.centreOf('#save-recording');
  const tapped = button && await download('the download by a tap', () => t.browser.tap(...button));
  t.check(tapped !== null && phoneRecording && fs.statSync(tapped).size === phoneRecording.bytes,
    `a tap on "Save recording" downloads the phone's game (${tapped && path.basename(tapped)}, ${phoneRecording && phoneRecording.bytes} bytes)`);
  await t.wholePage('record_saved_360.png');
  // Under a finger the bar's buttons, the playback's among them, are 44 px
  // each way at least, and on the page.
  const fingerSized = (selector) => t.evaluate(`[...document.querySelectorAll('${selector}')]
    .filter((e) => e.getClientRects().length > 0).map((e) => { const r = e.getBoundingClientRect();
      return { s: e.getAttribute('aria-label') || e.textContent, w: Math.round(r.width), h: Math.round(r.height), ok: r.width >= 44 && r.height >= 44 && r.left >= 0 && r.right <= 360.5 }; })`);
  const endBar = await fingerSized('#bar button');
  t.check(endBar.length >= 3 && endBar.every((b) => b.ok), `on the phone the bar's buttons are finger-sized: ${JSON.stringify(endBar)}`);
  const pickButton = await t.browser.centreOf('#open-recording');
  let playBar = [];
  t.check(pickButton !== null && await playedThrough('the phone\'s playback', async () => {
    await choose(saved, () => t.browser.tap(...pickButton));
    await waitFor('the phone\'s playback to start', async () => (await playback()) !== null, 30000).catch(() => {});
    playBar = await fingerSized('#playback button');
  }) && (await t.page()).lastState === game.lastState,
  'a tap on "Play a recording" opens the file chooser, and the recording picked plays to the same end');
  t.check(playBar.length === 4 && playBar.every((b) => b.ok), `on the phone the playback's buttons are finger-sized: ${JSON.stringify(playBar)}`);
  fs.rmSync(work, { recursive: true, force: true });
}, { timeoutMs: 220000 });
