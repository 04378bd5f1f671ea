// CPU use of the web version in headless Chromium, state by state, against
// an about:blank page in the same run: the blank page, reference pages that
// change a few pixels 2, 4 and 8 times a second (what any page that changes
// that often costs this browser, whatever it draws; the game changes its
// screen that often in idle play, the menu and the pause), a blank page
// that listens for gamepads (as the game's page does while a game runs:
// the browser's pad service then polls all the time), the settings
// menu with its blinking cursor, idle play on the first level (as it
// starts, and a minute on), the pause, and the page after the game has
// ended. Each state settles for a few
// seconds (the sound system goes to rest after a second of silence), then
// the CPU time of all of Chromium's processes is read from /proc over
// SECONDS. With --rounds N the whole sequence runs N times (the game loaded
// afresh each time) and the summary gives each state's median.
//
// usage: node bench/measure_web.mjs --site DIR [--chromium PATH] [--seconds 15]
//        [--settle 3] [--rounds 1] [--width 1920 --height 969] [--phone] [--out DIR] [--json FILE]
// --phone: the phone profile of the page tests (390x844 CSS pixels, three
// device pixels each, touch, a coarse pointer), where the page listens for
// no gamepad until the player turns it on.
// (Node.js 18 or later, no npm packages; Linux, for /proc.)
// The site comes from scripts/build-web.sh (build-web/site). It also
// measures an older page, which counts neither paints nor sleeps: its
// frames/s are then the pictures the game handed over.
import fs from 'node:fs';
import path from 'node:path';
import { cpuShare, launchChromium, serveSite, sleep, waitFor } from '../tests/web/chromium.mjs';

const args = { chromium: 'chromium', seconds: '15', settle: '3', rounds: '1', width: '1920', height: '969' };
for (let i = 2; i < process.argv.length; i += 2) {
  if (process.argv[i] === '--phone') {
    Object.assign(args, { phone: true, width: '390', height: '844' });
    i--;
  } else {
    args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
  }
}
if (!args.site) {
  console.error('usage: node bench/measure_web.mjs --site DIR [--chromium PATH] [--seconds 15] [--settle 3] ' +
    '[--rounds 1] [--out DIR] [--json FILE]');
  process.exit(2);
}
const seconds = Number(args.seconds), settleMs = Number(args.settle) * 1000, rounds = Number(args.rounds);
const width = Number(args.width), height = Number(args.height);
const steadyAfterMs = 60000;  // from the first level's start to 'idle play, a minute on'
if (args.out) fs.mkdirSync(args.out, { recursive: true });

// A black page with an 8x2 pixel box that changes colour every ms.
const reference = (ms) => 'data:text/html,' + encodeURIComponent(
  '<!doctype html><body style="margin:0;background:#000"><div id=d style="position:absolute;left:100px;' +
  `top:100px;width:8px;height:2px"></div><script>var on=false;setInterval(function(){on=!on;` +
  `d.style.background=on?'#fff':'#000'},${ms})</script></body>`);

// A blank page that listens for gamepads, as the game's page does while a
// game runs: the browser's pad service then polls all the time.
const listening = 'data:text/html,' + encodeURIComponent(
  '<!doctype html><body style="margin:0;background:#000"><script>' +
  'addEventListener("gamepadconnected",function(){})</script></body>');

const site = await serveSite(args.site);
const browser = await launchChromium(args.chromium, { width, height });
const rows = [];

async function shoot(name) {
  if (!args.out) return;
  const shot = await browser.screenshot();
  fs.writeFileSync(path.join(args.out, `bench_${name}.png`), shot.png);
}
async function measure(round, state) {
  await sleep(settleMs);
  const counts = () => browser.evaluate('window.varnaPage ? ' +
    '[varnaPage.paints ?? varnaPage.presents, varnaPage.waits ?? 0, varnaPage.gameMs ?? 0] : [0, 0, 0]');
  const [paintsBefore, waitsBefore, gameBefore] = await counts();
  const before = browser.processTimes();
  const started = process.hrtime.bigint();
  await sleep(seconds * 1000);
  const after = browser.processTimes();
  const elapsed = Number(process.hrtime.bigint() - started) / 1e9;
  const [paintsAfter, waitsAfter, gameAfter] = await counts();
  const share = cpuShare(before, after, elapsed);
  rows.push({ round, state, ...share, framesPerSecond: (paintsAfter - paintsBefore) / elapsed,
    wakesPerSecond: (waitsAfter - waitsBefore) / elapsed, gamePercent: (gameAfter - gameBefore) / elapsed / 10 });
  console.log(`round ${round}: ${state} ${share.all.toFixed(2)}%`);
  if (round === 1) await shoot(state.replace(/\W+/g, '_'));
}
const screenHeight = () => browser.evaluate('varnaPage.screenHeight');
const presents = () => browser.evaluate('varnaPage.presents');

async function oneRound(round) {
  await browser.navigate('about:blank');
  await measure(round, 'about:blank');
  await browser.navigate(reference(500));
  await measure(round, 'reference, 2 changes/s');
  await browser.navigate(reference(250));
  await measure(round, 'reference, 4 changes/s');
  await browser.navigate(reference(125));
  await measure(round, 'reference, 8 changes/s');
  await browser.navigate(listening);
  await measure(round, 'reference, pad listener');

  await browser.navigate(site.url);
  await waitFor('the page to load the game', async () =>
    (await browser.evaluate('window.varnaPage && varnaPage.state')) === 'ready', 60000);
  // The start overlay covers the stage (on a phone, above the controls).
  await browser.click(...(await browser.centreOf('#overlay')));
  await waitFor('the settings menu', async () => (await screenHeight()) === 400 && (await presents()) > 0, 30000);
  await measure(round, 'menu, cursor blinking');

  // Esc: the logo; Space: the credits, the level card, the first level.
  await browser.press('Escape');
  await waitFor('graphics mode', async () => (await screenHeight()) === 480, 30000);
  for (let i = 0; i < 3; i++) {
    const before = await presents();
    await sleep(700);
    await browser.press('Space');
    await waitFor('the next screen', async () => (await presents()) > before, 30000);
  }
  const playStarted = Date.now();
  await measure(round, 'idle play');
  // The same play a minute on: Chromium has by then optimised the game's
  // code that play runs (its compiler works in the background through the
  // first minute, each time the page is loaded), so this is what idle play
  // costs for as long as it goes on.
  await sleep(Math.max(0, steadyAfterMs - settleMs - (Date.now() - playStarted)));
  await measure(round, 'idle play, a minute on');

  await browser.press('d');
  await sleep(500);
  await measure(round, 'pause');
  await browser.press('Space');  // ends the pause; Space does nothing in play
  await sleep(500);

  await browser.press('Escape');
  await waitFor('the end of the game', async () => (await browser.evaluate('varnaPage.state')) === 'ended', 30000);
  await measure(round, 'game ended');
}

try {
  console.log(`browser: ${browser.version}, Node.js ${process.version}, viewport ${width}x${height}, ` +
    `${seconds} s a state, ${rounds} round(s)${args.phone ? ', the phone profile' : ''}`);
  await browser.emulate(args.phone ? { width, height, deviceScaleFactor: 3, mobile: true, touch: true } : { width, height });
  for (let round = 1; round <= rounds; round++) await oneRound(round);
} catch (error) {
  console.error(`measure_web: ${error.message}`);
  await browser.close();
  site.stop();
  process.exit(1);
}
await browser.close();
site.stop();

const pad = (text, n) => String(text).padEnd(n);
const kinds = [...new Set(rows.flatMap((r) => Object.keys(r.byKind)))].sort();
const blankOf = (round) => rows.find((r) => r.round === round && r.state === 'about:blank').all;
console.log('\nCPU, % of one core (all of Chromium\'s processes), each round:');
console.log(`${pad('round', 6)}${pad('state', 24)}${pad('all', 8)}${pad('above blank', 13)}${pad('frames/s', 10)}` +
  `${pad('wakes/s', 9)}${pad('game %', 8)}` + kinds.map((k) => pad(k, 13)).join(''));
for (const r of rows) {
  console.log(`${pad(r.round, 6)}${pad(r.state, 24)}${pad(r.all.toFixed(2), 8)}${pad((r.all - blankOf(r.round)).toFixed(2), 13)}` +
    `${pad(r.framesPerSecond.toFixed(1), 10)}${pad(r.wakesPerSecond.toFixed(1), 9)}${pad(r.gamePercent.toFixed(2), 8)}` +
    kinds.map((k) => pad((r.byKind[k] ?? 0).toFixed(2), 13)).join(''));
}
console.log('(frames/s: canvas paints; wakes/s: the game\'s sleeps; game %: the time the game ran between them)');

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length % 2 ? sorted[(sorted.length - 1) / 2] : (sorted[sorted.length / 2 - 1] + sorted[sorted.length / 2]) / 2;
};
console.log(`\nSummary, median of ${rounds} round(s):`);
console.log(`${pad('state', 24)}${pad('all', 8)}${pad('above blank', 13)}${pad('frames/s', 10)}${pad('wakes/s', 9)}`);
const summary = [];
for (const state of [...new Set(rows.map((r) => r.state))]) {
  const of = rows.filter((r) => r.state === state);
  const line = { state, all: median(of.map((r) => r.all)), aboveBlank: median(of.map((r) => r.all - blankOf(r.round))),
    framesPerSecond: median(of.map((r) => r.framesPerSecond)), wakesPerSecond: median(of.map((r) => r.wakesPerSecond)) };
  summary.push(line);
  console.log(`${pad(state, 24)}${pad(line.all.toFixed(2), 8)}${pad(line.aboveBlank.toFixed(2), 13)}` +
    `${pad(line.framesPerSecond.toFixed(1), 10)}${pad(line.wakesPerSecond.toFixed(1), 9)}`);
}
if (args.json) fs.writeFileSync(args.json, JSON.stringify({ browser: browser.version, seconds, rounds, rows, summary }, null, 2));
