// The table of verified scores on the page, in headless Chromium. Served
// by a plain static server (no score server there) the page says so in
// one line and plays as before. Served by a real varnastelle-scores
// (--site, a SQLite file in a temporary folder), a game played on the page
// is submitted with a name that is HTML, verified to the score the
// page's own game ended with (and the headless driver's replay of the
// stored file), found in "Best scores" with the name as text, and watched
// on the page to the same end. With the server gone, the line comes back.
//
// usage: node scores_test.mjs --site DIR --data DIR --chromium PATH --out DIR
//        (--scores PATH --headless PATH, or VARNA_SCORES and VARNA_HEADLESS)
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { spawn } from 'node:child_process';
import { launchChromium } from './chromium.mjs';
import { runPageTest, runTool, sleep, waitFor } from './harness.mjs';

const freePort = () => new Promise((resolve) => {
  const probe = net.createServer();
  probe.listen(0, '127.0.0.1', () => { const port = probe.address().port; probe.close(() => resolve(port)); });
});

async function startScores(binary, site, database) {
  const port = await freePort();
  const child = spawn(binary, ['--listen', `127.0.0.1:${port}`, '--database', database, '--site', site], { stdio: 'ignore' });
  const origin = `http://127.0.0.1:${port}`;
  await waitFor('varnastelle-scores to answer /healthz', async () => {
    if (child.exitCode !== null) throw new Error(`varnastelle-scores exited with ${child.exitCode}`);
    return fetch(`${origin}/healthz`).then((r) => r.ok, () => false);
  }, 30000);
  return { origin, child };
}

await runPageTest('scores_test', async (t) => {
  const binary = t.args.scores || process.env.VARNA_SCORES;
  const headless = t.args.headless || process.env.VARNA_HEADLESS;
  for (const [what, file] of [['varnastelle-scores', binary], ['the headless driver', headless]]) {
    if (!file || !fs.existsSync(file)) throw new Error(`${what} is needed (--scores, --headless)`);
  }
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varna-scores-test-'));
  const scores = () => t.evaluate('JSON.parse(JSON.stringify(varnaPage.scores || null))');
  const shown = (id) => t.evaluate(`(e => !!e && e.getClientRects().length > 0)(document.getElementById(${JSON.stringify(id)}))`);
  const clickOn = async (selector) => {
    const at = await t.evaluate(`(e => e && (r => ({x: r.left + r.width / 2, y: r.top + r.height / 2}))(e.getBoundingClientRect()))` +
      `(document.querySelector(${JSON.stringify(selector)}))`);
    if (!at) throw new Error(`no ${selector} on the page`);
    await t.browser.click(at.x, at.y);
  };
  const line = () => t.evaluate('document.getElementById("scores-line").textContent');

  // ---- no score server: one line, and the game as before ----
  await t.load();
  const alone = await waitFor('the page to learn there is no table', async () => {
    const s = await scores();
    return s && s.reachable === false && s.offline ? s : null;
  }, 30000).catch(() => null);
  t.check(alone !== null && /not reachable/.test(alone.offline) && alone.line === '',
    `with no score server the page says so in one line under its start button, the bar as before ("${alone && alone.offline}")`);
  t.check(!(await shown('best-scores')) && !(await shown('score-form')), 'with no score server neither "Best scores" nor "Submit score" is offered');
  await t.wholePage('scores_no_server.png');
  await t.browser.click(640, 400);
  t.check(await t.waitForMenu() !== null, 'with no score server the game starts at its menu as before');
  t.check(!(await shown('scores-offline')) && !(await shown('scores-line')), 'the line is gone while the game runs');

  // ---- the real server, serving the page ----
  const server = await startScores(binary, t.args.site, `sqlite:${path.join(work, 'scores.db')}`);
  try {
    await t.load(`${server.origin}/index.html`);
    t.check(await waitFor('the table to answer', async () => (await scores())?.reachable === true, 30000).then(() => true, () => false),
      'served by varnastelle-scores the page finds the table');
    t.check(await shown('best-scores') && !(await shown('score-form')), '"Best scores" is offered, "Submit score" only after a game');
    // A short game: the menu, the title screens, two plantings, Esc.
    await t.browser.click(640, 400);
    t.check(await t.waitForMenu() !== null, 'the game starts at its menu');
    for (const key of ['Escape', 'Space', 'Space', 'Space']) {
      await t.press(key);
      await sleep(500);
    }
    for (const key of ['ArrowRight', 'Enter', 'ArrowDown', 'Enter']) {
      await t.press(key);
      await sleep(300);
    }
    await t.press('Escape');
    await waitFor('the end of the game', async () => (await t.state()) === 'ended', 30000);
    const game = await t.page();
    const ending = JSON.parse(game.lastState || 'null');
    t.check(ending && ending.quitRequested, `the game ended by quitting (${game.lastState})`);
    t.check(await shown('score-form'), 'at the end of the game "Submit score" is offered');

    // Submitted under a name that is HTML: kept and shown as text.
    const name = '<b>Page</b> & co';
    await clickOn('#score-name');
    await t.evaluate('document.getElementById("score-name").value = ""');
    await t.browser.send('Input.insertText', { text: name });
    await clickOn('#submit-score');
    const submitted = await waitFor('the verified score', async () => (await scores())?.submitted || null, 60000).catch(() => null);
    t.check(submitted !== null && submitted.score === ending.score && submitted.level === ending.level && submitted.cycle === ending.cycle,
      `the server's verified score is the page's own end (${JSON.stringify(submitted)}; the page: score ${ending && ending.score})`);
    if (!submitted) return;
    t.check(submitted.name === name && submitted.rank === 1, `the entry keeps its name and ranks first (${JSON.stringify(submitted)})`);
    const said = await line();
    t.check(said.includes(`score ${submitted.score}`) && said.includes(`rank ${submitted.rank}`) && said.includes('under the game\u2019s rules'),
      `the page shows the verified score and its rank, and what "verified" means ("${said}")`);
    t.check(!(await shown('score-form')), 'a game is submitted once');
    t.check(await t.evaluate('localStorage.getItem("varnastelle-score-name")') === name &&
      /^[0-9a-f]{64}$/.test(await t.evaluate('localStorage.getItem("varnastelle-score-key")')),
      'the page remembers the name and keeps a random key');
    await t.wholePage('scores_submitted.png');

    // The stored file replays headless to the same score.
    const stored = Buffer.from(await (await fetch(`${server.origin}/api/scores/${submitted.id}/recording`)).arrayBuffer());
    const file = path.join(work, 'entry.rec');
    fs.writeFileSync(file, stored);
    const script = path.join(work, 'score.script');
    fs.writeFileSync(script, 'state score level cycle\n');
    const replay = runTool('the headless replay of the stored entry', headless, ['--replay', file, script]);
    t.check(replay.stdout.split('\n')[0] === JSON.stringify({ score: ending.score, level: ending.level, cycle: ending.cycle }),
      `the stored recording replays headless to the page's score (${replay.stdout.split('\n')[0]})`);

    // "Best scores": the row, its name as text.
    await clickOn('#best-scores');
    const table = await waitFor('the table', async () => (await scores())?.table || null, 30000).catch(() => null);
    t.check(table && table.total === 1 && table.scores[0].id === submitted.id, `"Best scores" lists the entry (${JSON.stringify(table)})`);
    const cell = await t.evaluate('(c => c && {text: c.textContent, elements: c.children.length})(document.querySelector("#scores tbody tr td:nth-child(2)"))');
    t.check(cell && cell.text === name && cell.elements === 0 && await t.evaluate('document.querySelectorAll("#scores b").length') === 0,
      `the name is shown as text, not HTML (${JSON.stringify(cell)})`);
    const honest = await t.evaluate('document.querySelector("#scores .scores-honest").textContent');
    t.check(/replays to this score under the game\u2019s rules/.test(honest) && /does not say that a person played it in real time/.test(honest),
      `the table says what "verified" means ("${honest}")`);
    await t.wholePage('scores_table.png');

    // "Watch" plays the entry's recording on the page to the same end.
    const runs = (await t.page()).runs;
    await clickOn('#scores tbody tr button');
    t.check(await waitFor('the playback', async () => (await t.page()).playback !== null, 30000).then(() => true, () => false),
      '"Watch" plays the entry on the page');
    // "Share" while an entry plays gives its short link.
    await t.browser.send('Browser.grantPermissions', { origin: server.origin,
      permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite'] }, null);
    await clickOn('#share');
    const sharedEntry = await waitFor('the entry\'s link', async () => (await t.page()).shared, 30000).catch(() => null);
    const entryLink = sharedEntry && sharedEntry.link;
    t.check(entryLink === `${server.origin}/index.html#watch=entry:${submitted.id}` && sharedEntry.via === 'clipboard',
      `"Share" while an entry plays gives its short link (${JSON.stringify(sharedEntry)})`);
    for (let i = 0; i < 6; i++) await t.press('+');  // 16 times as fast
    const watched = await waitFor('the end of the playback', async () => {
      const p = await t.page();
      return p.runs > runs && p.state === 'ended' && p.playbackEnd !== null ? p : null;
    }, 90000).catch(() => null);
    t.check(watched !== null && watched.lastState === game.lastState,
      `the watched entry plays to the game's own end (${watched && watched.lastState})`);
    t.check(!(await shown('score-form')), 'a watched entry is not offered for submission');
    await t.wholePage('scores_watched.png');

    // The entry's link, opened in a browser of its own, fetches the entry
    // and plays it to the same end.
    if (entryLink) {
      const other = await launchChromium(t.args.chromium);
      try {
        await other.emulate({ width: 1300, height: 1000 });
        await other.navigate(entryLink);
        const state = () => other.evaluate('JSON.parse(JSON.stringify(window.varnaPage || null))').catch(() => null);
        await waitFor('the entry\'s playback', async () => (await state())?.playback, 60000).catch(() => {});
        for (let i = 0; i < 6; i++) await other.press('+');
        const linked = await waitFor('the end of the entry\'s playback', async () => {
          const p = await state();
          return p && p.state === 'ended' && p.playbackEnd !== null ? p : null;
        }, 90000).catch(() => null);
        t.check(linked !== null && linked.fragmentSeen === 'entry' && linked.lastState === game.lastState,
          `the entry's link plays it to the game's own end (${linked && linked.fragmentSeen} ${linked && linked.lastState})`);
      } finally {
        await other.close();
      }
    }
  } finally {
    server.child.kill('SIGTERM');
    await waitFor('varnastelle-scores to stop', async () => server.child.exitCode !== null || server.child.signalCode !== null, 30000)
      .catch(() => server.child.kill('SIGKILL'));
  }

  // ---- the server gone: the line again, the page plays on ----
  await clickOn('#best-scores');
  const gone = await waitFor('the line once the table is gone', async () => /not reachable/.test(await line()), 30000).then(() => true, () => false);
  t.check(gone && !(await shown('best-scores')) && !(await shown('scores')), 'with the server gone the page says so in its line and hides the table');
  await clickOn('#again');
  t.check(await t.waitForMenu() !== null, 'with the server gone the next game starts as before');
  fs.rmSync(work, { recursive: true, force: true });
});
