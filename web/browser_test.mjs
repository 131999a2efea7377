// The web build played in headless Chromium: the menu comes up, Play fills the bar and opens
// scene 1 part A behind its interstitial card, the card closes, t1 takes a touch after the
// walk-in and the apple dragged onto its outline matches. The game's state is read from its
// trace lines on the console (?trace=1); the menu is also compared with the desktop screenshot
// of the same moment. The page is also an app: Chromium finds it installable, a first visit
// transfers under 2 MB and keeps its first frame's rasters, which the next visit reads, and after
// it the page plays into scene 1 with the network gone; the menu's first frame after navigation is
// printed, cold and warm. Hidden, the page is still and silent, and its tune, which the browser
// plays, goes on from where it was when shown; where the browser cannot decode the tune the game's
// mixer plays it.
// Music switched off behind the grown-ups' gate stays off after a reload. The keyboard plays Play
// and scene 1's card, target and first piece, and a gamepad on the Gamepad API presses Play.
// On a phone's and a tablet's page Play is on screen and starts scene 1, and on the tablet a thumb
// resting at the corner leaves another finger free to play. Run by ./test after the native build;
// STORYGAME_BINARY may name it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, gzipSync } from 'node:zlib';
import { launchChromium } from '../tools/web/browser.mjs';
import { servePage } from '../tools/web/serve.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const pageDir = join(root, 'build-web', 'page');
const desktop = process.env.STORYGAME_BINARY || join(root, 'build', 'storygame');
const W = 1280, H = 720;
const kHalfHeight = 3; // the cameras of the menu and scene 1
const kMenuShotAt = 3.4; // game seconds: the menu's buttons are in, just after step3

// World units to page pixels, for a camera at the origin.
function px(x, y) {
  const ppu = H / (2 * kHalfHeight);
  return [W / 2 + x * ppu, H / 2 - y * ppu];
}

// Mean absolute difference of two PNGs per channel (0..255), both scaled to 320x180, in the page.
async function meanDifference(page, a, b) {
  return page.evaluate(async ([a, b]) => {
    const pixels = async (bytes) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + bytes;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = 320; c.height = 180;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0, 320, 180);
      return g.getImageData(0, 0, 320, 180).data;
    };
    const [p, q] = [await pixels(a), await pixels(b)];
    let sum = 0;
    for (let i = 0; i < p.length; i += 4)
      for (let k = 0; k < 3; ++k) sum += Math.abs(p[i + k] - q[i + k]);
    return sum / (p.length / 4 * 3);
  }, [a.toString('base64'), b.toString('base64')]);
}

// Pixels that changed between two shots inside a rectangle of the page.
async function changedIn(page, a, b, [x0, y0, x1, y1]) {
  return page.evaluate(async ([a, b, r]) => {
    const pixels = async (bytes) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + bytes;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width; c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return g.getImageData(r[0], r[1], r[2] - r[0], r[3] - r[1]).data;
    };
    const [p, q] = [await pixels(a), await pixels(b)];
    let n = 0;
    for (let i = 0; i < p.length; i += 4)
      if (Math.abs(p[i] - q[i]) + Math.abs(p[i + 1] - q[i + 1]) + Math.abs(p[i + 2] - q[i + 2]) > 30) ++n;
    return n;
  }, [a.toString('base64'), b.toString('base64'), [x0, y0, x1, y1].map(Math.round)]);
}

// Opens the page (from dir, the build's by default) with its trace on the console in a fresh
// headless Chromium, running `before` in the page first when given; closes all after t. load()
// opens the page again in the same browser (its caches and service worker kept) and forgets the
// trace lines of the last visit.
async function openGame(t, { before, dir = pageDir, device = { viewport: { width: W, height: H } } } = {}) {
  assert.ok(existsSync(join(pageDir, 'index.html')), 'build the page first (tools/web/build.sh)');
  const { server, sent, port } = await servePage(dir);
  const { context, page, close } = await launchChromium({ hasTouch: true, ...device });
  t.after(async () => {
    await close();
    if (server.listening) server.close();
  });
  for (const script of [before].flat()) if (script) await page.addInitScript(script);
  const lines = [], errors = [];
  page.on('console', m => lines.push(m.text()));
  page.on('pageerror', e => errors.push(e.message));
  const events = () => lines.filter(l => l.startsWith('{')).map(l => JSON.parse(l));
  // Waits for a trace event with these fields, among those after the first `after`; returns it.
  const waitFor = async (fields, seconds = 20, after = 0) => {
    const until = Date.now() + seconds * 1000;
    for (;;) {
      const hit = events().slice(after).find(e => Object.entries(fields).every(([k, v]) => e[k] === v));
      if (hit) return hit;
      if (Date.now() > until)
        assert.fail(`no trace event ${JSON.stringify(fields)}; page errors: ${errors.join('; ')}\n` +
          lines.slice(-30).join('\n'));
      await page.waitForTimeout(20);
    }
  };
  // Opens the page and waits for the menu's first frame; resolves to its time after navigation.
  const load = async () => {
    lines.length = 0;
    await page.goto(`http://127.0.0.1:${port}/index.html?trace=1`);
    await waitFor({ ev: 'scene', index: 0 });
    const ms = await page.waitForFunction(() => Module.firstFrameMs, null, { timeout: 20000 });
    return ms.jsonValue();
  };
  const firstFrameMs = await load();
  return { context, page, server, sent, errors, lines, waitFor, load, firstFrameMs, events };
}

test('the page plays from the menu into scene 1 part A', { timeout: 120000 }, async (t) => {
  const { page, errors, lines, waitFor, events } = await openGame(t);

  // The menu, once its buttons are in, against the desktop picture of the same moment.
  await waitFor({ ev: 'call', object: 'menu', method: 'step3' });
  const menuShot = await page.screenshot();
  const shotDir = mkdtempSync(join(tmpdir(), 'storygame-shot-'));
  t.after(() => rmSync(shotDir, { recursive: true, force: true }));
  const desktopPng = join(shotDir, 'menu.png');
  execFileSync(desktop, ['--shot', '0', String(kMenuShotAt), desktopPng, '--size', `${W}x${H}`], { stdio: 'ignore' });
  const desktopShot = readFileSync(desktopPng);
  const menuDiff = await meanDifference(page, menuShot, desktopShot);
  t.diagnostic(`menu against the desktop: mean difference ${menuDiff.toFixed(2)} of 255`);
  assert.ok(menuDiff < 8, `the page's menu differs from the desktop's by ${menuDiff}`);

  // Play: the bar fills (its strip changes while the rest of the loading screen stays), then scene 1.
  // The browser holds the sound back until the first tap, and lets it start with it.
  assert.equal(await page.evaluate(() => Module.SDL2?.audioContext?.state), 'suspended');
  // Shown from the start, the page was never away: no suspend (nor resume) before the first tap.
  assert.deepEqual(events().filter(e => e.ev === 'suspend' || e.ev === 'resume'), []);
  await page.mouse.click(...px(4.17, -0.79));
  await waitFor({ ev: 'call', object: 'menu', method: 'gonext' });
  await page.waitForFunction(() => Module.SDL2?.audioContext?.state === 'running', null, { timeout: 5000 });
  await page.waitForTimeout(1500);
  const early = await page.screenshot();
  await page.waitForTimeout(1500);
  const later = await page.screenshot();
  const [bx0, by0] = px(-4.8, -0.6), [bx1, by1] = px(4.8, -1.2);
  const inBar = await changedIn(page, early, later, [bx0, by0, bx1, by1]);
  const aboveBar = await changedIn(page, early, later, [bx0, px(0, 1.5)[1], bx1, px(0, 0.5)[1]]);
  assert.ok(inBar > 2000 && aboveBar < inBar / 10, `bar strip changed ${inBar} px, above it ${aboveBar} px`);
  await waitFor({ ev: 'scene', index: 1 });

  // The interstitial pauses the scene until its close button, at the view's top right corner.
  await waitFor({ ev: 'ad', sdk: 'interstitial.show' });
  const halfWidth = kHalfHeight * W / H;
  await page.mouse.click(...px(halfWidth - 0.6, kHalfHeight - 0.6));
  await waitFor({ ev: 'call', object: 'ad_card', method: 'close' });

  // After the walk-in, t1 takes a touch and the list opens; then the pieces go live.
  await waitFor({ ev: 'call', object: 's1', method: 'step1' });
  await page.touchscreen.tap(...px(3.7, 0.45));
  await waitFor({ ev: 'call', object: 's1', method: 't1p' });
  await waitFor({ ev: 'call', object: 's1', method: 'step2' });
  await waitFor({ ev: 'tween', object: 'm1', kind: 'scale' });

  // The apple dragged with the mouse onto its outline on the list matches.
  const from = px(-4.1, 1.0), to = px(3.77, 0.87);
  await page.mouse.move(...from);
  await page.mouse.down();
  for (let i = 1; i <= 20; ++i) {
    await page.mouse.move(from[0] + (to[0] - from[0]) * i / 20, from[1] + (to[1] - from[1]) * i / 20);
    await page.waitForTimeout(16);
  }
  await page.mouse.up();
  await waitFor({ ev: 'sound', object: 'task' }, 5);

  // The scene looks nothing like the menu: the comparison above can tell pictures apart.
  const sceneDiff = await meanDifference(page, await page.screenshot(), desktopShot);
  assert.ok(sceneDiff > 3 * menuDiff && sceneDiff > 15, `scene 1 against the menu: ${sceneDiff}`);
  // Every sound it played decoded: the cues in the game's mixer, the tune by the browser itself.
  assert.deepEqual(lines.filter(l => /cannot load sound|runs silent/.test(l)), []);
  assert.deepEqual(await page.evaluate(() => Module.pageTunes?.list.map(tune => !!tune.buffer)), [true]);
  assert.deepEqual(errors, []);
});

test('store links open in a new tab and Escape is Back', { timeout: 60000 }, async (t) => {
  // What the page asks window.open for; a desktop browser cannot follow the store's own scheme.
  const { context, page, errors, waitFor } = await openGame(t, { before: () => {
    const open = window.open;
    window.opened = [];
    window.open = function (...args) {
      window.opened.push(args);
      return open.apply(this, args);
    };
  } });
  await waitFor({ ev: 'call', object: 'menu', method: 'step3' });
  const tab = context.waitForEvent('page', { timeout: 10000 });
  await page.mouse.click(...px(3.41, -1.74));
  const { url } = await waitFor({ ev: 'url' });
  assert.match(url, /^market:\/\/details\?id=/);
  await tab;
  assert.deepEqual(await page.evaluate(() => window.opened), [[url, '_blank']]);
  await page.bringToFront();
  await page.keyboard.press('Escape');
  await waitFor({ ev: 'tween', object: 'd', kind: 'move' }, 5); // the quit dialog comes in
  assert.deepEqual(errors, []);
});

// Plays from the menu into scene 1: Play once the menu's buttons are in.
async function playIntoScene1({ page, waitFor }) {
  await waitFor({ ev: 'call', object: 'menu', method: 'step3' });
  await page.touchscreen.tap(...px(4.17, -0.79));
  await waitFor({ ev: 'call', object: 'menu', method: 'gonext' });
  await waitFor({ ev: 'scene', index: 1 }, 30);
}

test('the page installs as an app, is small over the wire and plays offline', { timeout: 120000 }, async (t) => {
  // A copy of the page, so that a new build can be put in its place below.
  const dir = mkdtempSync(join(tmpdir(), 'storygame-page-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  cpSync(pageDir, dir, { recursive: true });
  const game = await openGame(t, { dir });
  const { context, page, sent, errors, load } = game;
  // The first visit ends when the offline copy is in place: a worker controls the page.
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
  const firstVisit = sent();
  t.diagnostic(`first visit: ${(firstVisit / 1e6).toFixed(2)} MB transferred`);
  assert.ok(firstVisit < 2e6, `the first visit transfers ${firstVisit} bytes`);
  // At least the compressed game went over the wire: the count is real.
  const packed = ['index.wasm', 'index.data', 'index.js'].map(f => statSync(join(pageDir, f + '.br')).size);
  assert.ok(firstVisit > packed.reduce((a, b) => a + b), `only ${firstVisit} bytes counted`);

  // Chromium's own verdict: a manifest with no errors, its icons, nothing that stops installing.
  const cdp = await context.newCDPSession(page);
  const manifest = await cdp.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, []);
  const parsed = manifest.manifest;
  assert.match(parsed.display, /fullscreen/i); // the enum's spelling differs between versions
  assert.match(parsed.orientation, /landscape/i);
  assert.deepEqual(parsed.icons.map(i => i.sizes).sort(), ['192x192', '512x512']);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);

  // The first frame's rasters are kept in the browser's IndexedDB for the next visit.
  const keptRasters = () => page.evaluate(() => new Promise((done, fail) => {
    const open = indexedDB.open('/cache');
    open.onerror = () => fail(open.error);
    open.onsuccess = () => {
      const db = open.result, files = {};
      if (!db.objectStoreNames.contains('FILE_DATA')) return done(files);
      const cursor = db.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) return done(files);
        if (c.key.endsWith('.raster')) files[c.key] = new Date(c.value.timestamp).getTime();
        c.continue();
      };
    };
  }));
  let kept = {};
  for (const until = Date.now() + 10000; Object.keys(kept).length === 0 && Date.now() < until;) {
    await page.waitForTimeout(100);
    kept = await keptRasters();
  }
  assert.ok(Object.keys(kept).length > 0, 'the first visit kept no raster');

  // Again with everything cached, then with no network at all: the copy plays on its own.
  const warmMs = await load();
  t.diagnostic(`menu's first frame after navigation: cold ${game.firstFrameMs.toFixed(0)} ms, warm ${warmMs.toFixed(0)} ms`);
  // The second visit's first frame read the rasters the first kept: none was made and kept again.
  await page.waitForTimeout(1000);
  assert.deepEqual(await keptRasters(), kept);

  // A new build names a new cache; once its worker is in, the older copy is gone.
  const cacheNames = () => page.evaluate(() => caches.keys());
  const worker = readFileSync(join(dir, 'sw.js'), 'utf8');
  const [built] = await cacheNames();
  assert.match(built, /^storygame-[0-9a-f]{16}$/);
  assert.ok(worker.includes(`'${built.slice('storygame-'.length)}'`), `the cache ${built} is not the build's`);
  const rebuilt = worker.replace(built.slice('storygame-'.length), '0123456789abcdef');
  writeFileSync(join(dir, 'sw.js'), rebuilt);
  writeFileSync(join(dir, 'sw.js.br'), brotliCompressSync(rebuilt));
  writeFileSync(join(dir, 'sw.js.gz'), gzipSync(rebuilt));
  // The browser looks for a new worker on its own schedule, up to a minute later here; DevTools'
  // "update on reload" makes it look at this visit. The wait polls from node: waitForFunction
  // would take an async check's promise for a yes.
  await cdp.send('ServiceWorker.enable');
  await cdp.send('ServiceWorker.setForceUpdateOnPageLoad', { forceUpdateOnPageLoad: true });
  await load();
  let names = [];
  for (const until = Date.now() + 20000; names.join() !== 'storygame-0123456789abcdef' && Date.now() < until;) {
    await page.waitForTimeout(100);
    names = await cacheNames();
  }
  await cdp.send('ServiceWorker.setForceUpdateOnPageLoad', { forceUpdateOnPageLoad: false });
  assert.deepEqual(names, ['storygame-0123456789abcdef'], 'the new build\'s worker did not replace the copy');

  // Offline, and the server gone too: the browser's own look for a new worker goes past the
  // offline switch, so only a server that no longer answers shows that the copy plays on its own.
  await context.setOffline(true);
  await new Promise((done) => {
    game.server.close(done);
    game.server.closeAllConnections();
  });
  await load();
  await playIntoScene1(game);
  assert.deepEqual(errors, []);
});

// Runs in the page before its scripts. Headless Chromium never hides a page, so hiding is played
// as a browser does it: document.hidden and the visibilitychange event, and no more animation
// frames until the page is shown again. soundLevel() is the loudest sample of the last 2048 that
// went to the speakers.
function pageControls() {
  let hidden = false;
  const held = [];
  Object.defineProperty(document, 'hidden', { get: () => hidden });
  Object.defineProperty(document, 'visibilityState', { get: () => (hidden ? 'hidden' : 'visible') });
  const frame = window.requestAnimationFrame.bind(window);
  // A frame asked for before the page was hidden waits too.
  window.requestAnimationFrame = (callback) => frame((time) => (hidden ? held.push(callback) : callback(time)));
  window.setPageHidden = (value) => {
    hidden = value;
    document.dispatchEvent(new Event('visibilitychange'));
    if (!hidden) held.splice(0).forEach(frame);
  };
  // Whatever goes to the speakers (the mixer's cues, the browser's tune) goes through one analyser.
  const connect = AudioNode.prototype.connect;
  let analyser = null;
  AudioNode.prototype.connect = function (to, ...rest) {
    if (!(to instanceof AudioDestinationNode)) return connect.call(this, to, ...rest);
    if (!analyser) {
      analyser = to.context.createAnalyser();
      analyser.fftSize = 2048;
      connect.call(analyser, to);
    }
    return connect.call(this, analyser, ...rest);
  };
  window.soundLevel = () => {
    if (!analyser) return 0;
    const samples = new Float32Array(analyser.fftSize);
    analyser.getFloatTimeDomainData(samples);
    return samples.reduce((m, v) => Math.max(m, Math.abs(v)), 0);
  };
}

test('hidden, the page stands still and is silent, and goes on when shown', { timeout: 60000 }, async (t) => {
  const { page, errors, waitFor, events } = await openGame(t, { before: pageControls });
  await waitFor({ ev: 'call', object: 'menu', method: 'step3' });
  // A touch on the pavement, where nothing reacts, lets the menu's music start.
  await page.touchscreen.tap(...px(0.5, -1.9));
  const loud = () => page.waitForFunction(() => window.soundLevel() > 0.01, null, { timeout: 5000, polling: 50 });
  await loud();
  // Seconds into the tune the browser plays.
  const tuneAt = () => page.evaluate(() => Module.pageTunes.at(Module.pageTunes.now));

  const hiddenFrom = events().length;
  const atHiding = await tuneAt();
  await page.evaluate(() => window.setPageHidden(true));
  const suspended = await waitFor({ ev: 'suspend' }, 2, hiddenFrom);
  await page.waitForTimeout(300); // what was already on its way to the speakers drains
  const levels = [];
  for (let i = 0; i < 10; ++i) {
    await page.waitForTimeout(150);
    levels.push(await page.evaluate(() => window.soundLevel()));
  }
  assert.ok(levels.every(l => l === 0), `hidden, the page still sounds: ${levels.join(' ')}`);
  assert.deepEqual(events().slice(hiddenFrom).map(e => e.ev), ['suspend'], 'hidden, the game went on');

  const shownAt = Date.now();
  await page.evaluate(() => window.setPageHidden(false));
  const resumed = await waitFor({ ev: 'resume' }, 2, hiddenFrom);
  assert.ok(resumed.t - suspended.t < 0.05, `the clock ran on while hidden: ${suspended.t} to ${resumed.t}`);
  await loud();
  // The tune goes on from where it was, neither run on while hidden nor started again.
  const atShown = await tuneAt(), shownFor = (Date.now() - shownAt) / 1000;
  assert.ok(atShown >= atHiding && atShown - atHiding < shownFor + 0.3,
    `the tune was at ${atHiding} s when hidden and at ${atShown} s ${shownFor} s after it was shown`);
  // And the game goes on from there: Play answers, at a time that continues from the pause.
  await page.touchscreen.tap(...px(4.25, -0.66));
  const played = await waitFor({ ev: 'call', object: 'menu', method: 'gonext' });
  const since = (Date.now() - shownAt) / 1000;
  assert.ok(played.t > resumed.t && played.t < resumed.t + since + 0.5, `Play at ${played.t}, shown at ${resumed.t}`);
  assert.deepEqual(errors, []);
});

test('music switched off behind the grown-ups\' gate stays off after a reload', { timeout: 60000 }, async (t) => {
  const { page, errors, waitFor, events, load } = await openGame(t, { before: pageControls });
  await waitFor({ ev: 'call', object: 'menu', method: 'step3' });
  const level = () => page.evaluate(() => window.soundLevel());
  // A touch on the pavement lets the music start: on this first visit it sounds.
  await page.touchscreen.tap(...px(0.5, -1.9));
  await page.waitForFunction(() => window.soundLevel() > 0.01, null, { timeout: 5000, polling: 50 });

  // The gate as a grown-up passes it: hold the ring until it is full, then the dots it showed.
  await page.mouse.click(...px(4.75, 2.4));
  await waitFor({ ev: 'gate', step: 'open' }, 5);
  await page.mouse.move(...px(0, 0.5));
  await page.mouse.down();
  const { order } = await waitFor({ ev: 'gate', step: 'ring' }, 8);
  await page.mouse.up();
  const dots = order.split(' ').map(Number);
  await waitFor({ ev: 'gate', step: 'shown' }, 8); // a touch while the dots still light is a wrong one
  // A frame apart at least, as a hand taps them, even on a loaded machine.
  for (const dot of dots) {
    await page.mouse.click(...px(-1.8 + 1.2 * (dot - 1), -1.2));
    await page.waitForTimeout(150);
  }
  await waitFor({ ev: 'gate', step: 'passed' }, 3);
  const from = events().length;
  await page.mouse.click(...px(2.35, 1.875)); // the music switch, the panel's first row
  await waitFor({ ev: 'settings', music: false }, 3, from);
  assert.match(await page.evaluate(() => localStorage.getItem('shopping-day-settings')), /^music off$/m);

  await load();
  await waitFor({ ev: 'call', object: 'menu', method: 'step3' });
  await page.touchscreen.tap(...px(0.5, -1.9));
  const levels = [];
  for (let i = 0; i < 8; ++i) {
    await page.waitForTimeout(150);
    levels.push(await level());
  }
  assert.ok(levels.every(l => l === 0), `reloaded, the music that was switched off plays: ${levels.join(' ')}`);
  assert.equal(await page.evaluate(() => Module.SDL2?.audioContext?.state), 'running', 'the tap let sound start');
  // With nothing to play the mixer has gone to sleep; Play's click wakes it, and is heard.
  await page.waitForFunction(() => Module.pageMixer && !Module.pageMixer.awake, null, { timeout: 5000 });
  await page.mouse.click(...px(4.17, -0.79));
  await page.waitForFunction(() => window.soundLevel() > 0.01, null, { timeout: 2000, polling: 10 });
  assert.deepEqual(errors, []);
});

test('a browser that cannot decode the tune has the game\'s mixer play it', { timeout: 60000 }, async (t) => {
  const { page, errors, waitFor } = await openGame(t, { before: [pageControls, () => {
    // As a browser without an Ogg Vorbis decoder of its own answers.
    AudioContext.prototype.decodeAudioData = function (data, decoded, failed) {
      setTimeout(() => failed(new DOMException('Unable to decode audio data', 'EncodingError')));
    };
  }] });
  await waitFor({ ev: 'call', object: 'menu', method: 'step3' });
  assert.deepEqual(await page.evaluate(() => Module.pageTunes.list.map(tune => tune.failed)), [true]);
  // A touch on the pavement, where nothing reacts, lets the menu's music start: the mixer's.
  await page.touchscreen.tap(...px(0.5, -1.9));
  await page.waitForFunction(() => window.soundLevel() > 0.01, null, { timeout: 5000, polling: 50 });
  await page.waitForTimeout(500);
  assert.ok(await page.evaluate(() => Module.pageMixer.awake), 'the mixer slept with the tune to play');
  assert.deepEqual(errors, []);
});

// World units to page pixels on a page of this size, for a camera at the origin that keeps the
// 16:9 frame at half-height 3 in view; and half the view's width and height in world units.
function viewOf({ width, height }) {
  const ppu = Math.min(width / (2 * kHalfHeight * 16 / 9), height / (2 * kHalfHeight));
  return { at: (x, y) => [width / 2 + x * ppu, height / 2 - y * ppu], half: [width / 2 / ppu, height / 2 / ppu] };
}

test('on a 4:3 tablet with a thumb resting at the corner another finger taps Play and drags the apple home',
  { timeout: 90000 }, async (t) => {
    const device = { viewport: { width: 1024, height: 768 }, isMobile: true };
    const { page, context, errors, waitFor, events } = await openGame(t, { device });
    const { at, half } = viewOf(device.viewport);
    // Chromium's own touch events, several points at once: a start or a move lists every touch
    // down, an end the touches that lift; a cancel takes every touch away.
    const cdp = await context.newCDPSession(page);
    const thumb = { x: 14, y: device.viewport.height - 14, id: 1 };
    const touches = (type, ...points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    const finger = ([x, y]) => ({ x, y, id: 2 });
    const tap = async (point) => {
      await touches('touchStart', thumb, finger(point));
      await page.waitForTimeout(60);
      await touches('touchEnd', finger(point));
    };
    await touches('touchStart', thumb);
    await waitFor({ ev: 'call', object: 'menu', method: 'step3' });

    // A touch the browser cancels over Play does not press it (the thumb, cancelled with it,
    // lands again); the tap after it does.
    await touches('touchStart', thumb, finger(at(4.17, -0.79)));
    await page.waitForTimeout(60);
    await touches('touchCancel');
    await touches('touchStart', thumb);
    await page.waitForTimeout(500);
    assert.equal(events().filter(e => e.method === 'gonext').length, 0, 'a cancelled touch pressed Play');
    await tap(at(4.17, -0.79));
    await waitFor({ ev: 'call', object: 'menu', method: 'gonext' }, 5);
    await waitFor({ ev: 'scene', index: 1 }, 20);

    // The interstitial's close button at the view's top right corner, then t1 after the walk-in.
    await waitFor({ ev: 'ad', sdk: 'interstitial.show' });
    await tap(at(half[0] - 0.6, half[1] - 0.6));
    await waitFor({ ev: 'call', object: 'ad_card', method: 'close' });
    await waitFor({ ev: 'call', object: 's1', method: 'step1' });
    await tap(at(3.7, 0.45));
    await waitFor({ ev: 'call', object: 's1', method: 't1p' });
    await waitFor({ ev: 'tween', object: 'm1', kind: 'scale' });

    // The apple dragged onto its outline by the second finger while the thumb stays.
    const from = at(-4.1, 1.0), to = at(3.77, 0.87);
    await touches('touchStart', thumb, finger(from));
    for (let i = 1; i <= 20; ++i) {
      await touches('touchMove', thumb, finger([from[0] + (to[0] - from[0]) * i / 20, from[1] + (to[1] - from[1]) * i / 20]));
      await page.waitForTimeout(16);
    }
    await touches('touchEnd', finger(to));
    await waitFor({ ev: 'sound', object: 'task' }, 5);
    await touches('touchEnd', thumb);
    assert.deepEqual(errors, []);
  });

test('the page plays by keyboard: Play, the card, the target and scene 1\'s first piece', { timeout: 120000 }, async (t) => {
  const { page, errors, waitFor, events } = await openGame(t);
  await waitFor({ ev: 'call', object: 'menu', method: 'step3' });
  // Shown, the game has the keys: no click first, and Tab never takes them out of the page.
  assert.equal(await page.evaluate(() => document.activeElement && document.activeElement.id), 'canvas');
  await page.keyboard.press('Tab'); // the first key shows the focus, on Play
  await waitFor({ ev: 'focus', object: 'play' }, 5);
  // Each key moves the focus once: wait for its move before the next key, however slow the frames,
  // so that a focus passing over Play on its way is not taken for one resting there.
  const step = async (key) => {
    const from = events().length;
    await page.keyboard.press(key);
    return (await waitFor({ ev: 'focus' }, 5, from)).object;
  };
  for (let i = 0; i < 5; ++i) await step('Tab');
  assert.equal(await page.evaluate(() => document.activeElement && document.activeElement.id), 'canvas');
  for (let on = await step('Shift+Tab'); on !== 'play';) on = await step('Tab');
  await page.keyboard.press('Enter');
  await waitFor({ ev: 'call', object: 'menu', method: 'gonext' }, 5);
  // A key lets the sound start as a tap does.
  await page.waitForFunction(() => Module.SDL2?.audioContext?.state === 'running', null, { timeout: 5000 });
  await waitFor({ ev: 'scene', index: 1 }, 30);

  // The card's cross takes the focus; Enter closes it.
  await waitFor({ ev: 'focus', object: 'ad_close' }, 5);
  await page.keyboard.press('Enter');
  await waitFor({ ev: 'call', object: 'ad_card', method: 'close' }, 5);
  // The target, once live, and then the apple: each takes the focus as it goes live.
  await waitFor({ ev: 'focus', object: 't1' }, 10);
  await page.keyboard.press('Enter');
  await waitFor({ ev: 'call', object: 's1', method: 't1p' }, 5);
  await waitFor({ ev: 'focus', object: 'm1' }, 10);
  await page.keyboard.press('Space');
  await waitFor({ ev: 'sound', object: 'task' }, 5);
  assert.deepEqual(errors, []);
});

// Runs in the page before its scripts: a gamepad on the browser's Gamepad API, plugged in before
// the page opened, whose buttons the test presses (the standard mapping: 0 is A, 15 the d-pad's
// right).
function fakeGamepad() {
  const pad = { id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 1,
    axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
  navigator.getGamepads = () => [pad];
  window.padButton = (i, down) => {
    pad.buttons[i] = { pressed: down, touched: down, value: down ? 1 : 0 };
    pad.timestamp += 1;
  };
}

test('a gamepad on the browser\'s Gamepad API moves the focus and presses Play', { timeout: 60000 }, async (t) => {
  const { page, errors, waitFor, events } = await openGame(t, { before: fakeGamepad });
  await waitFor({ ev: 'call', object: 'menu', method: 'step3' });
  const press = async (button) => {
    await page.evaluate((b) => window.padButton(b, true), button);
    await page.waitForTimeout(150);
    await page.evaluate((b) => window.padButton(b, false), button);
    await page.waitForTimeout(150);
  };
  const focusTo = async (button, object) => {
    const from = events().length;
    await press(button);
    await waitFor({ ev: 'focus', object }, 5, from);
  };
  // A pad's button is no page event, yet its first press lets the sound start as a tap does.
  assert.equal(await page.evaluate(() => Module.SDL2?.audioContext?.state), 'suspended');
  await focusTo(15, 'play'); // the first button shows the focus, on Play
  await page.waitForFunction(() => Module.SDL2?.audioContext?.state === 'running', null, { timeout: 5000 });
  await focusTo(15, 'rate');
  await focusTo(14, 'play'); // and back left
  await press(0);
  await waitFor({ ev: 'call', object: 'menu', method: 'gonext' }, 5);
  assert.deepEqual(errors, []);
});

// Where an object of the menu lies on a page of this size, in page pixels: the camera keeps the
// 16:9 frame at half-height 3 in view whatever the page's shape.
function menuBox(name, at, { width, height }) {
  const layout = JSON.parse(readFileSync(join(root, 'assets', 'scenes', 'menu.json'), 'utf8'));
  const object = layout.objects.find(o => o.name === name);
  const sprite = object.components.find(c => c.type === 'Sprite');
  const [sx, sy] = sprite.size, [ox, oy] = sprite.pivot || [0.5, 0.5];
  const ppu = Math.min(width / (2 * kHalfHeight * 16 / 9), height / (2 * kHalfHeight));
  const page = (x, y) => [width / 2 + x * ppu, height / 2 - y * ppu];
  const [left, top] = page(at[0] - ox * sx, at[1] + (1 - oy) * sy);
  const [right, bottom] = page(at[0] + (1 - ox) * sx, at[1] - oy * sy);
  return { left, top, right, bottom };
}

for (const [shape, device] of [
  ['a phone', { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true }],
  ['a 4:3 tablet', { viewport: { width: 1024, height: 768 }, deviceScaleFactor: 2, isMobile: true }],
]) {
  test(`on ${shape} Play is on screen, a tap on it starts scene 1 and asks for the whole screen`,
    { timeout: 90000 }, async (t) => {
      const { page, errors, waitFor } = await openGame(t, { device });
      const { to } = await waitFor({ ev: 'tween', object: 'play', kind: 'move' });
      await waitFor({ ev: 'call', object: 'menu', method: 'step3' });
      const box = menuBox('play', to, device.viewport);
      const { width, height } = device.viewport;
      assert.ok(box.left >= 0 && box.top >= 0 && box.right <= width && box.bottom <= height,
        `Play at ${JSON.stringify(box)} on a ${width}x${height} page`);
      assert.equal(await page.evaluate(() => document.fullscreenElement), null);
      // Near its outer edge, the part a narrow screen would cut first.
      await page.touchscreen.tap(box.right - (box.right - box.left) * 0.15, (box.top + box.bottom) / 2);
      await waitFor({ ev: 'call', object: 'menu', method: 'gonext' }, 5);
      await page.waitForFunction(() => document.fullscreenElement === document.documentElement, null, { timeout: 5000 });
      await waitFor({ ev: 'scene', index: 1 }, 30);
      assert.deepEqual(errors, []);
    });
}
