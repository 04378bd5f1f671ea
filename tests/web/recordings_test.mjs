// The recordings corpus (tests/recordings) played on the page in headless
// Chromium: each file dropped on the page plays, at 16 times, to the final
// state and text screen checked in beside it (NAME.out, the headless
// driver's replay when it was made), as every other build replays it.
//
// usage: node recordings_test.mjs --site DIR --data DIR --chromium PATH --out DIR
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { runPageTest, waitFor } from './harness.mjs';

const corpus = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../recordings');

await runPageTest('recordings_test', async (t) => {
  const names = fs.readdirSync(corpus).filter((f) => f.endsWith('.rec')).map((f) => f.slice(0, -4)).sort();
  t.check(names.length >= 6, `the corpus holds the recordings (${names.join(', ')})`);
  await t.load();
  await t.browser.click(640, 480);
  t.check(await t.waitForMenu() !== null, 'the game starts at the menu');
  const playback = () => t.evaluate('varnaPage.playback');
  for (const name of names) {
    const expected = fs.readFileSync(path.join(corpus, `${name}.out`), 'utf8').split('\n');
    const screenAt = expected.indexOf('--- screen');
    const expectedScreen = expected.slice(screenAt + 1, expected.indexOf('---', screenAt + 1)).join('\n') + '\n';
    // Dropped on the page: a game or a playback that runs is stopped first.
    const data = { items: [], files: [path.join(corpus, `${name}.rec`)], dragOperationsMask: 1 };
    for (const type of ['dragEnter', 'dragOver', 'drop']) await t.browser.send('Input.dispatchDragEvent', { type, x: 640, y: 480, data });
    const started = await waitFor(`${name} to play`, async () => (await playback())?.name === `${name}.rec`, 30000).then(() => true, () => false);
    if (!t.check(started, `${name}: dropped on the page, it plays`)) continue;
    for (let i = 0; i < 4; i++) await t.press('+');
    t.check((await playback())?.speed === 16, `${name}: at 16 times`);
    await waitFor(`the end of ${name}`, async () => (await t.state()) === 'ended', 120000).catch(() => {});
    const page = await t.page();
    t.check(page.lastState === expected[0], `${name}: the page's final state is the one checked in` +
      (page.lastState === expected[0] ? '' : `:\n  page      ${page.lastState}\n  expected  ${expected[0]}`));
    t.check(page.lastScreen === expectedScreen, `${name}: the page's last text screen is the one checked in ` +
      `("${(page.lastScreen || '').split('\n')[0]}")`);
  }
}, { timeoutMs: 230000 });
