// The web version as an installed, offline game: the first visit puts the
// site's files in a cache named after the game's version (the one the top
// CMakeLists.txt sets), the page has its icon and a manifest the browser
// can install from, and after the network is gone (the test's server
// stopped, and the browser offline too) a reload still loads the game and
// plays its first level. Opened from disk instead, the page says how to
// serve it.
//
// usage: node offline_test.mjs --site DIR --data DIR --chromium PATH --out DIR
import fs from 'node:fs';
import path from 'node:path';
import { runPageTest, sleep, waitFor } from './harness.mjs';

await runPageTest('offline_test', async (t) => {
  const top = path.dirname(path.resolve(t.args.data));
  const version = /^project\(varnastelle VERSION ([0-9.]+)/m.exec(fs.readFileSync(path.join(top, 'CMakeLists.txt'), 'utf8'))[1];

  // The first visit: the service worker takes the page over and keeps the
  // files.
  await t.load();
  const controlled = await waitFor('the service worker to take the page over', async () =>
    t.evaluate('!!navigator.serviceWorker.controller'), 30000).catch(() => false);
  t.check(controlled, 'a service worker controls the page after the first visit');
  const cache = await t.evaluate(`(async () => { const names = await caches.keys();
    const mine = names.filter((n) => n.startsWith('varnastelle-'));
    const kept = mine.length ? (await (await caches.open(mine[0])).keys()).map((r) => new URL(r.url).pathname) : [];
    return { names: mine, kept }; })()`);
  // Every file of the site but the service worker itself, as the build
  // left them: a page file added to the site and not to the cache's list
  // would be missing offline.
  const needed = ['/', ...fs.readdirSync(t.args.site).filter((f) => f !== 'sw.js' &&
    fs.statSync(path.join(t.args.site, f)).isFile()).map((f) => '/' + f)];
  const missing = needed.filter((p) => !cache.kept.includes(p));
  t.check(cache.names.length === 1 && cache.names[0].startsWith(`varnastelle-${version}-`) && missing.length === 0,
    `the site is kept in one cache named after version ${version}: ${cache.names.join(' ')} ` +
    `(${cache.kept.length} files${missing.length ? ', missing ' + missing.join(' ') : ''})`);

  // The icon comes from the site itself (the browser asks for it, and not
  // for a /favicon.ico that is not there), and the manifest is one the
  // browser installs from.
  const askedForIcon = await waitFor('the browser to ask for the page\'s icon', async () =>
    t.site.requests.includes('icon-64.png'), 20000).catch(() => false);
  t.check(askedForIcon && !t.site.requests.includes('favicon.ico'),
    `the browser takes the page's own icon, not /favicon.ico (it asked for: ${[...new Set(t.site.requests)].join(' ')})`);
  const icon = await t.evaluate(`(async () => { const link = document.querySelector('link[rel=icon]');
    const r = await fetch(link.href); const b = await createImageBitmap(await r.blob());
    return { href: new URL(link.href).pathname, ok: r.ok, type: r.headers.get('content-type'), w: b.width, h: b.height }; })()`);
  t.check(icon.ok && icon.type === 'image/png' && icon.w === 64 && icon.h === 64,
    `the icon is ${icon.href}, a ${icon.w}x${icon.h} ${icon.type}`);
  const manifest = await t.browser.send('Page.getAppManifest');
  const parsed = JSON.parse(manifest.data || '{}');
  t.check(manifest.errors.length === 0 && parsed.name === 'Varnastelle' && parsed.icons.some((i) => i.sizes === '512x512'),
    `the manifest names the game and its icons (${manifest.errors.map((e) => e.message).join('; ') || 'no errors'})`);
  const installable = await t.browser.send('Page.getInstallabilityErrors').catch((error) => ({ error: error.message }));
  t.check(installable.installabilityErrors && installable.installabilityErrors.length === 0,
    `the browser can install the game (${JSON.stringify(installable.installabilityErrors ?? installable.error)})`);

  // The network goes: the server stops, and the browser is offline too.
  const served = t.site.requests.length;
  t.site.stop();
  await t.browser.send('Network.enable');
  await t.browser.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await t.browser.send('Page.reload', { ignoreCache: true });
  const loaded = await waitFor('the game to load with no network', async () => (await t.state()) === 'ready', 60000).catch(() => false);
  t.check(loaded && t.site.requests.length === served, `with no network a reload loads the game (${t.site.requests.length - served} requests reached the server)`);

  // And plays: menu, title screens, the first level's board.
  await t.browser.click(650, 500);
  t.check(await t.waitForMenu() !== null, 'offline, a click starts the game at the menu');
  await t.press('Escape');
  await waitFor('graphics mode', async () => (await t.screenHeight()) === 480, 30000);
  await t.passTitleScreens();
  await t.readArea();
  const level = t.level(0);
  const board = await t.waitForScreen('the first level\'s board', (shot) => t.boardMismatches(shot, level).length === 0);
  t.save(board || await t.screenshot(), 'offline_play.png');
  t.check(board !== null, 'offline, the first level\'s board shows LEV0.dat\'s colours');
  await t.press('Escape');
  await waitFor('the end of the game', async () => (await t.state()) === 'ended', 30000);
  await t.browser.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });

  // Opened from disk: a clear line on how to serve the folder, not
  // "Loading...".
  await t.browser.navigate('file://' + path.join(path.resolve(t.args.site), 'index.html'));
  const line = await waitFor('the page opened from disk', async () => {
    const p = await t.evaluate('window.varnaPage ? {state: varnaPage.state, start: document.getElementById("start").textContent, ' +
      'hint: document.getElementById("start-hint").textContent, status: document.getElementById("status").textContent} : null');
    return p && p.state !== 'loading' ? p : null;
  }, 20000).catch(() => null);
  t.save(await t.screenshot(), 'offline_file.png');
  t.check(line && line.state === 'unserved' && /http\.server/.test(line.hint) && /http:\/\/127\.0\.0\.1:8000\//.test(line.hint) &&
    !/Loading/.test(line.start), `opened as a file, the page says how to serve it (${JSON.stringify(line)})`);
});
