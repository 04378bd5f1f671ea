// The unfinished game kept in the browser, in headless Chromium. A game is
// played to a middle point (moves, plantings, the sound on; the page left
// at the menu stores the game's last key at once), and once the
// page has stored a flush made after its last key, the tab's renderer is
// killed (Page.crash: no pagehide, no goodbye). The page opened again
// offers "Resume game" and "New game" before anything else; "Resume game"
// goes on from the same board, score, level, limits and cursor, which the
// game's state confirms; played on to its end, the kept game goes from the
// store, and the saved recording replays headless to the page's final
// state. Then a kept game that cannot be played on: put aside in the store
// with a one-line message, and a new game starts; and "New game" in place
// of a kept one.
//
// usage: node resume_test.mjs --site DIR --data DIR --chromium PATH --out DIR --headless PATH
// (the headless driver also from VARNA_HEADLESS)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { runPageTest, runTool, sleep, waitFor } from './harness.mjs';

// What a resume must give back as it was.
const kept = ['board', 'score', 'level', 'cycle', 'timeLimit', 'movesLimit', 'cursorRow', 'cursorCol', 'turnsUsed',
  'turnsAllowed', 'movesMade', 'soundOn', 'cursorColour'];
const fields = (state, names = kept) => JSON.stringify(names.map((name) => state && state[name]));

await runPageTest('resume_test', async (t) => {
  const headless = t.args.headless || process.env.VARNA_HEADLESS;
  if (!headless || !fs.existsSync(headless)) throw new Error('the headless driver is needed: --headless PATH');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varna-resume-test-'));
  const downloads = path.join(work, 'downloads');
  fs.mkdirSync(downloads);
  await t.browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true }, null);

  const gameState = async () => JSON.parse(await t.evaluate('Module.varnaState()'));
  const keptInfo = () => t.evaluate('JSON.parse(JSON.stringify(varnaPage.kept))');
  const stored = (key) => t.evaluate(`new Promise((resolve) => { const r = indexedDB.open('varnastelle');
    r.onsuccess = () => { const g = r.result.transaction('games').objectStore('games').get(${JSON.stringify(key)});
      g.onsuccess = () => resolve(g.result ? Array.from(g.result) : null); g.onerror = () => resolve(null); };
    r.onerror = () => resolve(null); })`);
  const storedKeys = () => t.evaluate(`new Promise((resolve) => { const r = indexedDB.open('varnastelle');
    r.onsuccess = () => { const g = r.result.transaction('games').objectStore('games').getAllKeys();
      g.onsuccess = () => resolve(g.result); }; r.onerror = () => resolve(null); })`);
  // The kept game's store has taken n more flushes than `since`.
  const flushesStored = (since, n, what) =>
    waitFor(what, async () => (await keptInfo()).stored >= since + n, 30000).then(() => true, () => false);
  const offered = async (what) => {
    const seen = await waitFor(what, async () => {
      // While the page loads it has no context to evaluate in.
      const p = await t.evaluate('({state: varnaPage.state, offer: !document.getElementById("resume-offer").hidden, ' +
        'start: !document.getElementById("start").hidden, focused: document.activeElement && document.activeElement.id})')
        .catch(() => null);
      return p && p.state === 'asking' && p.offer ? p : null;
    }, 60000).catch(() => null);
    if (!seen || seen.start || seen.focused !== 'resume-game') console.log(`note: ${what}: ${JSON.stringify(seen)}`);
    return seen && !seen.start && seen.focused === 'resume-game';
  };
  const click = async (id) => {
    const r = await t.evaluate(`(r => ({x: r.left + r.width / 2, y: r.top + r.height / 2}))(document.getElementById('${id}').getBoundingClientRect())`);
    await t.browser.click(r.x, r.y);
  };
  // The renderer dies at once (its answer never comes), as a tab the
  // system kills: Chromium tells of the crash.
  await t.browser.send('Inspector.enable');
  const killTab = async (what) => {
    let crashed = false;
    const listener = (msg) => { if (msg.method === 'Inspector.targetCrashed') crashed = true; };
    t.browser.listeners.push(listener);
    t.browser.send('Page.crash').catch(() => {});
    const died = await waitFor('the tab\'s renderer to crash', async () => crashed, 20000).then(() => true, () => false);
    t.browser.listeners.splice(t.browser.listeners.indexOf(listener), 1);
    t.check(died, `the tab is killed ${what}`);
  };
  const nextScreen = async (key, what) => {
    const before = (await t.page()).presents;
    await t.press(key);
    return waitFor(what, async () => (await t.page()).presents > before, 30000).then(() => true, () => false);
  };

  // ---- a game to a middle point ----
  await t.load();
  t.check((await keptInfo()).found === false, 'a first visit finds no kept game, and offers none');
  await t.browser.click(650, 500);
  t.check(await t.waitForMenu() !== null, 'the game starts at the menu');
  // Left at once (pagehide), the page stores what the game has played so
  // far, past its last flush: "2" turns continuous update off (the flush
  // it brings is awaited), "n" answers within the second, and the page
  // leaves; the stored game has the "n".
  // The game's flushes go by the page's clock (performance.now), the first
  // once it is past a second.
  await waitFor('the page\'s first second', async () => (await t.evaluate('performance.now()')) > 1100, 10000).catch(() => {});
  const atMenu = (await keptInfo()).stored;
  await t.press('2');
  t.check(await flushesStored(atMenu, 1, 'the flush that "2" brings'), 'the first key at the menu is stored');
  const afterTwo = (await keptInfo()).stored;
  await t.press('n');
  await t.evaluate('window.dispatchEvent(new PageTransitionEvent("pagehide")), true');
  t.check(await flushesStored(afterTwo, 1, 'the flush at pagehide'), 'the page stores the game when it is left');
  fs.writeFileSync(path.join(work, 'left.rec'), Buffer.from(await stored('unfinished')));
  fs.writeFileSync(path.join(work, 'update.script'), 'state continuousUpdate\n');
  const left = runTool('the headless resume of the game left', headless, ['--resume', path.join(work, 'left.rec'), path.join(work, 'update.script')]);
  t.check(left.status === 0 && left.stdout.split('\n')[0] === '{"continuousUpdate":false}',
    `the game stored when the page was left holds its last key (${left.stdout.split('\n')[0]} ${left.stderr})`);
  await t.press('Escape');
  await waitFor('graphics mode', async () => (await t.screenHeight()) === 480, 30000);
  for (const screen of ['the credits', 'the level card', 'the board']) {
    await sleep(300);
    t.check(await nextScreen('Space', screen), `Space shows ${screen}`);
  }
  // The moves, then the pause ("d"), in which the game stands still: with
  // continuous update on, every tick of play scans the board anew.
  for (const key of ['ArrowRight', 'Enter', 's', 'ArrowDown', 'ArrowRight', 'Enter', 'ArrowLeft', 'ArrowUp', 'd']) {
    await t.press(key);
    await sleep(150);
  }
  const since = (await keptInfo()).stored;
  t.check(await flushesStored(since, 2, 'two flushes after the last key'), 'the page stores the game being played once a second');
  await sleep(100);
  const before = await gameState();
  t.check(before.turnsUsed === 3 && before.soundOn, `the game stands at a middle point: ${fields(before)}`);
  await t.screenshot('resume_before.png');

  // ---- the tab killed, the page opened again ----
  await killTab('in the middle of the game');
  await t.browser.navigate(t.site.url);
  t.check(await offered('the offer to resume'), 'the page opened again offers "Resume game" and "New game" before anything else');
  await t.wholePage('resume_offer.png');
  t.check((await t.page()).runs === 0, 'nothing has started before the player answers');
  await click('resume-game');
  await waitFor('the resumed game', async () => (await t.state()) === 'running' && (await t.page()).presents > 0, 30000);
  const resumed = await gameState();
  t.check(fields(resumed) === fields(before), `"Resume game" goes on from the same board, score, level, limits and cursor ` +
    `(${fields(resumed)}; before the kill ${fields(before)})`);
  await t.screenshot('resume_resumed_paused.png');

  // ---- played on to its end: Space ends the pause ----
  await t.press('Space');
  const shot = await t.waitForScreen('the board after the pause', (s) => t.cursorCells(s).length === 1);
  t.save(shot || await t.screenshot(), 'resume_resumed.png');
  t.check(shot !== null, 'the resumed game shows its board and its cursor block once the pause ends');
  const cursorBefore = resumed.cursorCol;
  await t.press(cursorBefore > 1 ? 'ArrowLeft' : 'ArrowRight');
  await waitFor('the move after resuming', async () => (await gameState()).cursorCol !== cursorBefore, 10000).catch(() => {});
  t.check((await gameState()).cursorCol !== cursorBefore, 'the resumed game takes keys: the block moves');
  await t.press('Enter');
  await sleep(300);
  await t.press('Escape');
  await waitFor('the end of the game', async () => (await t.state()) === 'ended', 30000);
  t.save(await t.waitForFarewell() || await t.screenshot(), 'resume_farewell.png');
  const ended = await t.page();
  await waitFor('the kept game to go', async () => (await keptInfo()).removed > 0, 10000).catch(() => {});
  t.check((await keptInfo()).removed > 0 && (await stored('unfinished')) === null, 'the game that ended itself is no longer kept');
  const progress = [];
  t.browser.listeners.push((msg) => {
    if (msg.method === 'Browser.downloadProgress' && msg.params.state === 'completed') progress.push(msg.params.guid);
  });
  await click('save-recording');
  await waitFor('the saved recording', async () => progress.length > 0 && fs.readdirSync(downloads).some((f) => f.endsWith('.rec')), 30000).catch(() => {});
  const saved = fs.readdirSync(downloads).find((f) => f.endsWith('.rec'));
  t.check(saved !== undefined, `"Save recording" downloads the resumed game (${saved})`);
  if (saved) {
    const file = path.join(downloads, saved);
    fs.writeFileSync(path.join(work, 'state.script'), 'state\n');
    const replay = runTool('the headless replay', headless, ['--replay', file, path.join(work, 'state.script')]);
    const line = replay.stdout.split('\n')[0];
    t.check(replay.status === 0 && line === ended.lastState,
      `the saved recording replays headless to the page's final state (exit ${replay.status}: ${line} ${replay.stderr}; ` +
      `the page: ${ended.lastState})`);
    console.log(`the resumed game's recording: ${fs.statSync(file).size} bytes`);
  }

  // ---- a kept game that cannot be played on ----
  const garbage = [...Buffer.from('VARNASTELLE RECORDING 2\nsomething else\n')];
  await t.evaluate(`new Promise((resolve) => { const r = indexedDB.open('varnastelle'); r.onsuccess = () => {
    const tr = r.result.transaction('games', 'readwrite'); tr.objectStore('games').put(new Uint8Array(${JSON.stringify(garbage)}), 'unfinished');
    tr.oncomplete = () => resolve(true); }; })`);
  await t.browser.navigate(t.site.url);
  t.check(await offered('the offer of the damaged game'), 'a damaged kept game is offered too');
  await click('resume-game');
  t.check(await t.waitForMenu('a new game after the damaged one') !== null, 'a kept game that cannot be played on gives a new game');
  const status = await t.evaluate('document.getElementById("status").textContent');
  const aside = (await keptInfo()).putAside;
  t.check(/^The unfinished game cannot be played on \(.*cut off in its header.*\); it is kept aside as "unplayable-\d{8}-\d{6}", and a new game starts\.$/.test(status),
    `with a one-line message: "${status}"`);
  await waitFor('the game put aside', async () => (await storedKeys() || []).includes(aside), 10000).catch(() => {});
  t.check(aside && JSON.stringify(await stored(aside)) === JSON.stringify(garbage), `it is put aside as it was, as "${aside}"`);

  // ---- "New game" in place of a kept one ----
  // The game after the damaged one, to its board and a planting, killed.
  await t.press('Escape');
  await waitFor('graphics mode', async () => (await t.screenHeight()) === 480, 30000);
  for (const screen of ['the credits', 'the level card', 'the board']) {
    await sleep(300);
    await nextScreen('Space', screen);
  }
  await t.press('Enter');
  const since2 = (await keptInfo()).stored;
  t.check(await flushesStored(since2, 2, 'flushes of the game after the damaged one'), 'the game after the damaged one is kept');
  await killTab('in the game after the damaged one');
  await t.browser.navigate(t.site.url);
  t.check(await offered('the offer after the second kill'), 'the killed game is offered');
  await click('new-game');
  t.check(await t.waitForMenu('the game "New game" starts') !== null, '"New game" starts a new game at the menu');
  // The menu waits for a key: the new game's first flush comes after one.
  await t.press('Escape');
  const since3 = (await keptInfo()).stored;
  t.check(await flushesStored(since3, 1, 'a flush of the newest game'), 'the newest game is kept');
  fs.writeFileSync(path.join(work, 'newest.rec'), Buffer.from(await stored('unfinished')));
  fs.writeFileSync(path.join(work, 'turns.script'), 'state turnsUsed\nmode\n');
  const replay = runTool('the headless resume of the newest game', headless, ['--resume', path.join(work, 'newest.rec'), path.join(work, 'turns.script')]);
  t.check(replay.status === 0 && replay.stdout.split('\n')[0] === '{"turnsUsed":0}',
    `the kept game is the newest, which has planted nothing, not the one it replaced (${replay.stdout.split('\n')[0]} ${replay.stderr})`);

  // ---- a shared game's link, with a game kept ----
  // The page opened at a link plays the shared game at once, and the
  // playback leaves the kept game as it is: it is offered when the player
  // goes on to a game of their own ("Play again").
  fs.writeFileSync(path.join(work, 'short.script'), 'key Esc\nkey Space\nkey Space\nkey Space\nkey Esc\n');
  const made = runTool('the headless recording of a short game', headless,
    ['--record', path.join(work, 'short.rec'), path.join(work, 'short.script')]);
  t.check(made.status === 0, `a short game recorded headless (${made.stderr})`);
  const keptBefore = JSON.stringify(await stored('unfinished'));
  await t.browser.navigate('about:blank');
  await t.browser.navigate(`${t.site.url}#watch=${fs.readFileSync(path.join(work, 'short.rec')).toString('base64url')}`);
  const watched = await waitFor('the shared game played to its end', async () => {
    const p = await t.evaluate('({state: varnaPage.state, seen: varnaPage.fragmentSeen, runs: varnaPage.runs, ' +
      'offer: !document.getElementById("resume-offer").hidden})').catch(() => null);
    return p && p.state === 'ended' ? p : null;
  }, 60000).catch(() => null);
  t.check(watched && watched.seen === 'watch' && watched.runs === 1 && !watched.offer,
    `a page opened at a link plays the shared game first, with no offer before it (${JSON.stringify(watched)})`);
  t.check(JSON.stringify(await stored('unfinished')) === keptBefore, 'watching the shared game leaves the kept game as it was');
  await click('again');
  t.check(await offered('the offer after the shared game'), '"Play again" after the shared game offers the kept game first');
  await click('resume-game');
  await waitFor('the kept game resumed after the shared one', async () => (await t.state()) === 'running' &&
    (await gameState()).turnsUsed === 0, 30000).catch(() => {});
  t.check((await t.state()) === 'running', 'and "Resume game" goes on with it');
}, { timeoutMs: 230000 });
