// Games shared as links, in headless Chromium. The page's base64url
// against Node.js's, and its faults in the window's words. A short game played from
// the keyboard to its farewell; "Share" beside "Save recording" puts a
// link to the page on the clipboard, and says so. The link's recording,
// decoded here (Node.js's own base64url), replays in the headless driver
// to the page's quit. The link opens in a second Chromium with a profile
// of its own (nothing cached, no service worker) and plays the game to the
// same end, while every request it makes, the page's and the server's
// log alike, is one of the site's own files; "Share" during that playback
// gives the same link. The link with one character changed, and with a
// character outside base64url, gives the reader's (or the link's) one-line
// message. A recording over 64 KiB makes no link: the page says so. On a
// phone's page (a touch screen with the system's share sheet, a stand-in
// here) the link goes to the share sheet.
//
// usage: node share_test.mjs --site DIR --data DIR --chromium PATH --out DIR --headless PATH
// (the headless driver also from VARNA_HEADLESS)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchChromium } from './chromium.mjs';
import { runPageTest, runTool, sleep, waitFor } from './harness.mjs';

await runPageTest('share_test', async (t) => {
  const headless = t.args.headless || process.env.VARNA_HEADLESS;
  if (!headless || !fs.existsSync(headless)) throw new Error('the headless driver is needed: --headless PATH');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varna-share-test-'));
  const script = path.join(work, 'final.script');
  fs.writeFileSync(script, 'state\n');
  const clipboard = ['clipboardReadWrite', 'clipboardSanitizedWrite'];
  await t.browser.send('Browser.grantPermissions', { origin: t.site.origin, permissions: clipboard }, null);
  const status = (browser = t.browser) =>
    browser.evaluate('(e => ({text: e.textContent, error: e.className === "error"}))(document.getElementById("status"))');
  const shown = (id, browser = t.browser) => browser.evaluate(`!document.getElementById(${JSON.stringify(id)}).hidden`);
  const clickOn = async (selector, browser = t.browser) => {
    const at = await browser.centreOf(selector);
    if (at) await browser.click(...at);
    return at !== null;
  };
  const sharedNow = async (browser, press) => {
    await browser.evaluate('varnaPage.shared = null');
    await press();
    return waitFor('the page to share', async () => browser.evaluate('varnaPage.shared'), 10000).catch(() => null);
  };
  // What the headless driver makes of a recording: its exit, its last
  // state, its one line on standard error less its own name and the file's.
  const replayed = (what, bytes) => {
    const file = path.join(work, `${what.replace(/\W+/g, '-')}.rec`);
    fs.writeFileSync(file, bytes);
    const run = runTool(`the headless replay of ${what}`, headless, ['--replay', file, script]);
    return { status: run.status, state: run.stdout.split('\n')[0], lines: run.stdout.split('\n'),
      message: run.stderr.trim().replace(/^varnastelle-headless: /, '').replace(`${file}: `, '') };
  };
  const fragmentOf = (link) => link.slice(link.indexOf('#watch=') + 7);

  // ---- the page's base64url, against Node.js's ----
  await t.load();
  const codec = await t.evaluate(`(() => {
    const made = [];
    let seed = 26;
    for (let length = 0; length <= 300; length++) {
      const bytes = new Uint8Array(length);
      for (let i = 0; i < length; i++) bytes[i] = length === 256 ? i : (seed = (seed * 1103515245 + 12345) >>> 0) >>> 24;
      const text = varnaShare.encode(bytes);
      const back = varnaShare.decode(text), padded = varnaShare.decode(text + '='.repeat((4 - text.length % 4) % 4));
      made.push({ bytes: Array.from(bytes), text, back: back.bytes && Array.from(back.bytes), padded: padded.bytes && Array.from(padded.bytes) });
    }
    return made;
  })()`);
  const codecWrong = codec.filter((c) => c.text !== Buffer.from(c.bytes).toString('base64url') ||
    JSON.stringify(c.back) !== JSON.stringify(c.bytes) || JSON.stringify(c.padded) !== JSON.stringify(c.bytes));
  t.check(codec.length === 301 && codecWrong.length === 0,
    `the page's base64url is Node.js's, both ways, padded or not, for lengths 0 to 300 (wrong: ${codecWrong.map((c) => c.bytes.length).join(' ') || 'none'})`);
  // Its faults in the window's words (tests/unit/watch_link_test.cpp).
  const faults = [
    ['Zg=', "its '=' padding is not what its length asks for"],
    ['Zm9v==', "its '=' padding is not what its length asks for"],
    ['Zg==Zg', "'=' (character 3) is not base64url"],
    ['Zm9v+mFy', "'+' (character 5) is not base64url"],
    ['Zm9v mFy', '0x20 (character 5) is not base64url'],
    ['Zm9v\u00e9', '0xE9 (character 5) is not base64url'],
    ['Zm9vY', 'it stops one character into a group of four'],
    ['Zm9v!', "'!' (character 5) is not base64url"],
    ['Zh', 'its last character (2) has bits that belong to no byte'],
    ['Zm9', 'its last character (3) has bits that belong to no byte'],
  ];
  for (const [text, error] of faults) {
    const got = await t.evaluate(`varnaShare.decode(${JSON.stringify(text)}).error`);
    t.check(got === error, `the page refuses ${JSON.stringify(text)}: "${got}"`);
  }

  // ---- a game, and its link ----
  await t.browser.click(640, 480);
  t.check(await t.waitForMenu() !== null, 'the game starts at the menu');
  await t.press('Escape');
  await t.passTitleScreens();
  for (const key of ['ArrowRight', 'ArrowDown', 's', 'Enter', 'ArrowLeft', 'Enter']) {
    await t.press(key);
    await sleep(150);
  }
  await t.press('Escape');
  await waitFor('the end of the game', async () => (await t.state()) === 'ended', 30000);
  const game = await t.page();
  t.check(JSON.parse(game.lastState || '{}').quitRequested === true, `the game has quit (${game.lastState})`);
  const beside = await t.evaluate('(s => s.previousElementSibling.id)(document.getElementById("share"))');
  t.check(await shown('share') && await shown('save-recording') && beside === 'save-recording',
    `at the game's end "Share" is offered beside "Save recording" (${beside})`);
  const shared = await sharedNow(t.browser, () => clickOn('#share'));
  const said = await status();
  t.check(shared && shared.via === 'clipboard' && shared.link.startsWith(`${t.site.url}#watch=`) && !said.error &&
    said.text === `The link to this game is on the clipboard (${shared.link.length} characters).`,
  `"Share" puts the link on the clipboard and says so ("${said.text}")`);
  if (!shared || !shared.link) return;
  const link = shared.link;
  const onClipboard = await t.evaluate('navigator.clipboard.readText()').catch((e) => `unread: ${e.message}`);
  t.check(onClipboard === link, `the clipboard holds the link (${onClipboard.length} characters: ${onClipboard.slice(0, 60)}...)`);
  const bytes = Buffer.from(fragmentOf(link), 'base64url');
  t.check(bytes.length === game.recording.bytes && Buffer.from(bytes).toString('base64url') === fragmentOf(link),
    `the link holds the game's whole recording, in base64url without padding (${bytes.length} bytes, ${fragmentOf(link).length} characters)`);
  const fromLink = replayed('the link', bytes);
  t.check(fromLink.status === 0 && fromLink.lines.includes('exit 0') && fromLink.state === game.lastState,
    `the link's recording replays headless to the page's quit (exit ${fromLink.status}: ${fromLink.message})`);

  t.save(await t.wholePage(), 'share_copied.png');

  // ---- opened in a fresh profile ----
  const fresh = await launchChromium(t.args.chromium);
  try {
    await fresh.send('Browser.grantPermissions', { origin: t.site.origin, permissions: clipboard }, null);
    const requested = [];
    fresh.listeners.push((msg) => { if (msg.method === 'Network.requestWillBeSent') requested.push(msg.params.request.url); });
    await fresh.send('Network.enable');
    await fresh.emulate({ width: 1300, height: 1000 });
    const servedBefore = t.site.requests.length;
    await fresh.navigate(link);
    const playing = await waitFor('the link to play', async () => fresh.evaluate('window.varnaPage && varnaPage.playback'), 60000)
      .catch(() => null);
    t.check(playing !== null && playing.name === 'Shared game', `the link plays on a fresh profile (${JSON.stringify(playing)})`);
    t.check(await shown('share', fresh), '"Share" is offered while the recording plays');
    const again = await sharedNow(fresh, () => clickOn('#share', fresh));
    t.check(again && again.link === link, '"Share" during the playback gives the same link');
    const ended = await waitFor('the shared game to end', async () => {
      const p = await fresh.evaluate('JSON.parse(JSON.stringify(varnaPage))');
      return p.state === 'ended' && p.playbackEnd !== null ? p : null;
    }, 90000).catch(() => null);
    t.check(ended && ended.playbackEnd === 'played' && ended.lastState === game.lastState && ended.lastScreen === game.lastScreen,
      `it plays to the same end: state and text screen (${ended && ended.playbackEnd})`);
    t.check((await status(fresh)).text === 'Shared game has played to its end.', `its status: "${(await status(fresh)).text}"`);
    t.save(await fresh.screenshot(), 'share_fresh_end.png');

    // Only the site's files: those its service worker keeps, and itself.
    const sw = fs.readFileSync(path.join(t.args.site, 'sw.js'), 'utf8');
    const own = new Set([...sw.matchAll(/^ {2}'([^']+)',$/gm)].map((m) => m[1].replace(/^\.\/$/, '')).concat(['sw.js']));
    const network = requested.filter((url) => !url.startsWith('data:') && !url.startsWith('blob:'));
    const foreign = network.filter((url) => {
      const u = new URL(url);
      return u.origin !== t.site.origin || !own.has(u.pathname.slice(1));
    });
    const served = t.site.requests.slice(servedBefore);
    const unknown = served.filter((name) => !own.has(name) && name !== 'index.html');
    t.check(network.length >= 5 && foreign.length === 0 && own.size >= 10,
      `the page asked for its own files only: ${network.length} requests (${[...new Set(network.map((u) => new URL(u).pathname))].join(' ')})` +
      (foreign.length ? `, foreign: ${foreign.join(' ')}` : ''));
    t.check(served.length >= 5 && unknown.length === 0, `the server was asked for the site's files only (${served.length}: ${unknown.join(' ')})`);

    // ---- damaged links ----
    const at = 40;  // a character well inside the recording's header
    const payload = fragmentOf(link);
    const changed = payload.slice(0, at) + (payload[at] === 'A' ? 'B' : 'A') + payload.slice(at + 1);
    const damage = replayed('the changed link', Buffer.from(changed, 'base64url'));
    // And one among the records.
    const later = Math.floor(payload.length * 0.6);
    const changedLater = payload.slice(0, later) + (payload[later] === 'A' ? 'B' : 'A') + payload.slice(later + 1);
    const laterDamage = replayed('the link changed among its records', Buffer.from(changedLater, 'base64url'));
    const cases = [
      ['one character changed', changed, `Shared game: ${damage.message}`],
      ['one character of its records changed', changedLater, `Shared game: ${laterDamage.message}`],
      ['a character outside base64url', payload.slice(0, at) + '*' + payload.slice(at + 1),
        `Shared game: its recording is damaged: '*' (character ${at + 1}) is not base64url`],
    ];
    for (const d of [damage, laterDamage]) {
      t.check(d.status === 3 && d.message.length > 0 && !d.message.includes('\n'),
        `the headless driver refuses the changed recording with one line (exit ${d.status}: ${d.message})`);
    }
    for (const [what, fragment, expected] of cases) {
      await fresh.navigate('about:blank');
      await fresh.navigate(`${t.site.url}#watch=${fragment}`);
      const line = await waitFor(`the line for ${what}`, async () => {
        const s = await status(fresh).catch(() => null);
        return s && s.error && s.text ? s : null;
      }, 60000).catch(() => null);
      t.check(line && line.text === expected, `${what}: the page says "${line && line.text}"`);
    }
    t.save(await fresh.screenshot(), 'share_damaged.png');

    // A fragment of another kind is none of the page's; a link pasted into
    // the address bar of the page that is open (only the fragment changes)
    // plays at once.
    await fresh.navigate('about:blank');
    await fresh.navigate(`${t.site.url}#about`);
    await waitFor('the page to judge #about', async () => (await fresh.evaluate('window.varnaPage && varnaPage.fragmentSeen')) === 'other', 60000);
    const leftAlone = await fresh.evaluate('({status: document.getElementById("status").textContent, runs: varnaPage.runs})');
    t.check(leftAlone.status === '' && leftAlone.runs === 0, `a fragment other than #watch= is left alone (${JSON.stringify(leftAlone)})`);
    await fresh.evaluate(`location.hash = ${JSON.stringify('#watch=' + payload)}`);
    const pasted = await waitFor('the pasted link to play', async () => fresh.evaluate('varnaPage.playback'), 30000).catch(() => null);
    t.check(pasted !== null && pasted.name === 'Shared game', 'a link whose fragment replaces the open page\'s plays at once');
  } finally {
    await fresh.close();
  }

  // ---- too long for a link ----
  // Some 2,000 moves of the block make a recording of more than 64 KiB.
  const moves = ['key Esc', 'wait 300', 'key Space', 'wait 300', 'key Space', 'wait 300', 'key Space', 'wait 1000'];
  for (let i = 0; i < 700; i++) moves.push('key Right', 'wait 40', 'key Left', 'wait 40', 'key Down', 'wait 40');
  const longScript = path.join(work, 'long.script');
  const longRecording = path.join(work, 'long.rec');
  fs.writeFileSync(longScript, moves.join('\n') + '\nkey Esc\n');
  const recorded = runTool('the headless recording of a long game', headless, ['--record', longRecording, longScript]);
  const longBytes = fs.existsSync(longRecording) ? fs.statSync(longRecording).size : 0;
  t.check(recorded.status === 0 && longBytes > 65536, `the headless driver records a long game (${longBytes} bytes)`);
  const pick = async (file) => {
    const input = await t.browser.send('Runtime.evaluate', { expression: 'document.getElementById("recording-file")' });
    await t.browser.send('DOM.setFileInputFiles', { files: [file], objectId: input.result.objectId });
  };
  await pick(longRecording);
  await waitFor('the long recording to play', async () => t.evaluate('varnaPage.playback'), 30000).catch(() => null);
  const tooLong = await sharedNow(t.browser, () => clickOn('#share'));
  const tooLongSaid = await status();
  t.check(tooLong && tooLong.link === null && tooLongSaid.text ===
    `This recording is ${longBytes} bytes, too long for a link (64 KiB at most): send its file instead.`,
  `a recording over 64 KiB makes no link, and the page says so ("${tooLongSaid.text}")`);
  await t.press('Escape');
  await waitFor('the long playback to stop', async () => (await t.state()) === 'ended', 30000);

  // ---- on a phone ----
  await t.browser.send('Page.addScriptToEvaluateOnNewDocument', { source: `
    Object.defineProperty(Navigator.prototype, 'share', { configurable: true, value: function (data) {
      window.sheet = data;
      return Promise.resolve();
    } });` });
  await t.emulate({ width: 360, height: 700, deviceScaleFactor: 3, mobile: true, touch: true });
  await t.load();
  const linkFile = path.join(work, 'the-link.rec');
  await pick(linkFile);
  await waitFor('the phone\'s playback', async () => t.evaluate('varnaPage.playback'), 30000).catch(() => null);
  const button = await t.browser.centreOf('#share');
  const onPhone = button && await sharedNow(t.browser, () => t.browser.tap(...button));
  const sheet = await t.evaluate('window.sheet || null');
  t.check(onPhone && onPhone.via === 'share' && sheet && sheet.url === link &&
    (await status()).text === 'The link to this game went to the share sheet.',
  `on a phone a tap on "Share" hands the link to the share sheet (${JSON.stringify(sheet && { title: sheet.title, url: sheet.url.length })})`);
  await t.wholePage('share_phone.png');
  await t.press('Escape');
  fs.rmSync(work, { recursive: true, force: true });
}, { timeoutMs: 230000 });
