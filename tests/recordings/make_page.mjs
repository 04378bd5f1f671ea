// Makes the page's recordings of the corpus: games played on the page in
// headless Chromium from the keyboard and saved with "Save recording" (the
// real download), then replayed by the headless driver for NAME.out.
// - page_game: the sound on, moves, plantings, the help, the census, the
//   pause (F10) and Esc to the farewell;
// - page_long: some forty plantings, moves between them and the limits'
//   ticks, then Esc.
// Run by hand, once, with the site built (scripts/build-web.sh); check
// every .out before committing it.
//
// usage: node make_page.mjs --site DIR --chromium PATH --out DIR --headless PATH --corpus DIR
import fs from 'node:fs';
import path from 'node:path';
import { runPageTest, runTool, sleep, waitFor } from '../web/harness.mjs';

await runPageTest('make_page', async (t) => {
  const corpus = t.args.corpus;
  const downloads = path.join(t.args.out, 'downloads');
  fs.rmSync(downloads, { recursive: true, force: true });
  fs.mkdirSync(downloads, { recursive: true });
  await t.browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads }, null);
  const mode = async (height, what) => waitFor(what, async () => (await t.screenHeight()) === height, 30000).then(() => true, () => false);
  const keys = async (names, gap = 120) => { for (const k of names) { await t.press(k); await sleep(gap); } };

  const play = async (name, body) => {
    await t.load();
    await t.browser.click(640, 480);
    t.check(await t.waitForMenu() !== null, `${name}: the menu`);
    await t.press('Escape');
    t.check(await mode(480, 'the logo'), `${name}: the logo`);
    await sleep(300);
    await t.passTitleScreens();
    await body();
    await t.press('Escape');
    await waitFor('the end of the game', async () => (await t.state()) === 'ended', 30000);
    const before = fs.readdirSync(downloads);
    await t.evaluate('document.getElementById("save-recording").click()');
    const file = await waitFor('the saved recording', async () => fs.readdirSync(downloads).find((f) => !before.includes(f) && f.endsWith('.rec')), 30000);
    fs.copyFileSync(path.join(downloads, file), path.join(corpus, `${name}.rec`));
    const replay = await runTool('the headless replay', t.args.headless, ['--replay', path.join(corpus, `${name}.rec`), path.join(corpus, 'final.script')]);
    fs.writeFileSync(path.join(corpus, `${name}.out`), replay.stdout);
    t.check(replay.stdout.split('\n')[0] === (await t.page()).lastState, `${name}: the replay ends in the page's state`);
  };

  await play('page_game', async () => {
    await keys(['s', 'ArrowRight', 'ArrowRight', 'ArrowDown', 'Enter', 'ArrowLeft', 'Insert', 'Home']);
    await t.press('F1');
    t.check(await mode(400, 'the help'), 'page_game: the help');
    await keys(['PageDown', 'ArrowDown', 'Escape'], 300);
    t.check(await mode(480, 'play'), 'page_game: back to play');
    await t.press('F5');
    t.check(await mode(400, 'the census'), 'page_game: the census');
    await sleep(300);
    await t.press('Enter');
    t.check(await mode(480, 'play'), 'page_game: back from the census');
    await t.press('F10');
    await sleep(2000);
    await keys(['ArrowRight', 'ArrowDown', 'Enter', 'End', 'Enter']);
    await sleep(800);
  });
  await play('page_long', async () => {
    const moves = ['ArrowRight', 'ArrowDown', 'ArrowLeft', 'ArrowUp', 'Home', 'End', 'PageUp', 'PageDown'];
    for (let i = 0; i < 40; i++) {
      await keys([moves[i % 8], moves[(i * 3) % 8], i % 4 === 0 ? 'Insert' : 'Enter'], 60);
      await sleep(100 + (i * 53) % 600);
    }
  });
}, { timeoutMs: 200000 });
