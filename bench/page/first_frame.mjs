// The page's first frames, for bench/budget.sh: opens the built page (build-web/page) from the
// page's own server in a fresh headless Chromium, cold (a first visit: nothing cached, no service
// worker) and then warm (the same browser again, once the offline copy is in place, come to from
// an empty page), and prints the menu's first frame after each navigation in ms, then how many
// times slower the CPU ran in the page than before the slowing (a fixed loop timed in both), so
// that a slowing that did not hold shows:
//   cold 512
//   warm 301
//   slowed 3.9
//
//   node bench/page/first_frame.mjs [--phone] [--slow N] [--page DIR]
//
// --phone  the phone's page: 844 x 390 points at 3 pixels a point, touch, mobile; otherwise a
//          desktop page of 1280 x 720
// --slow N the CPU slowed N times from before the first navigation (DevTools' protocol,
//          Emulation.setCPUThrottlingRate), as a mid-range phone runs it at 4
// --page DIR another build of the page (build-web/page by default), to set two side by side
import { existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { kDesktop, kPhone, launchChromium } from '../../tools/web/browser.mjs';
import { servePage } from '../../tools/web/serve.mjs';


const { values } = parseArgs({
  options: {
    phone: { type: 'boolean' }, slow: { type: 'string', default: '1' },
    page: { type: 'string', default: join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'build-web', 'page') },
  },
});
const pageDir = values.page;
const slow = Number(values.slow);
if (!(slow >= 1)) throw new Error(`--slow ${values.slow}: a rate of 1 or more`);

// Milliseconds of a fixed loop, the best of a few, in the page as it is now.
const loopMs = (page) => page.evaluate(() => {
  let best = Infinity, sink = 0;
  for (let k = 0; k < 10; ++k) {
    const t0 = performance.now();
    for (let i = 0; i < 2e6; ++i) sink = (sink + i * i) % 1000003;
    best = Math.min(best, performance.now() - t0);
  }
  return sink >= 0 ? best : 0;
});

if (!existsSync(join(pageDir, 'index.html'))) throw new Error('build the page first (tools/web/build.sh)');
const { server, port } = await servePage(pageDir);
const browser = await launchChromium(values.phone ? kPhone : kDesktop);
try {
  const { page } = browser;
  await browser.goBlank();
  const before = await loopMs(page);
  await browser.slowDown(slow);
  // The page says when its first frame is up: waiting for it on the console runs nothing in the
  // page, where Playwright's waitForFunction would first evaluate its own script of some 250 KB
  // (60 ms of the page's main thread slowed 4 times) before that frame.
  const firstFrame = async () => {
    const said = page.waitForEvent('console', {
      predicate: (m) => m.text().startsWith('first frame after '), timeout: 60000 * slow,
    });
    await page.goto(`http://127.0.0.1:${port}/index.html`, { waitUntil: 'commit' });
    await said;
    return page.evaluate(() => Module.firstFrameMs);
  };
  const cold = await firstFrame();
  // The offline copy is made after the first frame: warm once a worker controls the page and
  // the first frame's rasters are kept. A player comes back to the game from elsewhere: the game
  // is left for the empty page first, so that its own ending (some 200 ms) is not in the next
  // start's figure.
  // (A build that keeps no rasters has no Module.rastersWritten.)
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null &&
    (Module.rastersKept !== undefined || !Module.rastersWritten), null, { timeout: 60000 * slow });
  await browser.goBlank();
  const warm = await firstFrame();
  const after = await loopMs(page);
  console.log(`cold ${cold.toFixed(0)}\nwarm ${warm.toFixed(0)}\nslowed ${(after / before).toFixed(1)}`);
} finally {
  await browser.close();
  server.close();
}
