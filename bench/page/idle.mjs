// The page's menu left alone, for bench/budget.sh: opens the built page (build-web/page) from
// the page's own server in a fresh headless Chromium and, from 5 s after the menu's first frame
// for SECONDS, prints the share of the main thread's time spent in tasks and in script, as the
// browser itself counts them (the DevTools protocol's Performance metrics, TaskDuration and
// ScriptDuration), and the frames the page was given:
//   busy 4.2
//   script 3.1
//   frames 1200
// With --card it taps Play once the menu's buttons are in and measures from 5 s after scene 1's
// ad card has come up over the stage, which stands still behind it (the frames are not counted
// then: counting them would ask the page for them). With --sound it first taps the pavement,
// where nothing reacts, so that the menu's music plays, as it does once a child has touched the
// page (until a first touch the browser holds every sound back).
//
//   node bench/page/idle.mjs [--size WxH] [--seconds S] [--card | --sound]
import { existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchChromium } from '../../tools/web/browser.mjs';
import { servePage } from '../../tools/web/serve.mjs';

const pageDir = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'build-web', 'page');

const option = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
};
const [width, height] = option('--size', '1280x720').split('x').map(Number);
const seconds = Number(option('--seconds', '20'));
const card = process.argv.includes('--card');
const sound = process.argv.includes('--sound');
const kSettle = 5; // seconds after the menu's first frame, or after the card came up
const kButtonsIn = 4; // seconds after the menu's first frame: Play has bounced in
const kHalfHeight = 3; // the menu's camera

// The menu's world point on the page, its camera at the origin.
function px(x, y) {
  const ppu = height / (2 * kHalfHeight);
  return [width / 2 + x * ppu, height / 2 - y * ppu];
}

async function once() {
  const { server, port } = await servePage(pageDir);
  const { context, page, close } = await launchChromium({ viewport: { width, height } });
  try {
    const trace = [];
    page.on('console', m => trace.push(m.text()));
    await page.goto(`http://127.0.0.1:${port}/index.html${card ? '?trace=1' : ''}`);
    await page.waitForFunction(() => Module.firstFrameMs, null, { timeout: 60000 });
    if (sound) {
      await page.mouse.click(...px(0.5, -1.9));
      await page.waitForFunction(() => Module.SDL2?.audioContext?.state === 'running', null, { timeout: 5000 });
    }
    if (card) {
      await page.waitForTimeout(kButtonsIn * 1000);
      await page.mouse.click(...px(4.17, -0.79));
      const shown = () => trace.some(l => l.includes('"sdk":"interstitial.show"'));
      for (let waited = 0; !shown(); waited += 100) {
        if (waited > 30000) throw new Error('no ad card came up over scene 1');
        await page.waitForTimeout(100);
      }
    }
    await page.waitForTimeout(kSettle * 1000);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    const metrics = async () => {
      const { metrics } = await cdp.send('Performance.getMetrics');
      return Object.fromEntries(metrics.map(m => [m.name, m.value]));
    };
    const frames = () => page.evaluate(() => new Promise(done => {
      // Counts the page's animation frames over the same time, from inside it.
      let n = 0;
      const tick = () => { ++n; if (performance.now() < window.__until) requestAnimationFrame(tick); else done(n); };
      requestAnimationFrame(tick);
    }));
    const a = await metrics();
    await page.evaluate(s => { window.__until = performance.now() + s * 1000; }, seconds);
    // Under the card the page asks for no frames: counting them would ask for them.
    const n = card ? await page.waitForTimeout(seconds * 1000).then(() => '-') : await frames();
    const b = await metrics();
    const wall = b.Timestamp - a.Timestamp;
    const busy = 100 * (b.TaskDuration - a.TaskDuration) / wall;
    const script = 100 * (b.ScriptDuration - a.ScriptDuration) / wall;
    console.log(`busy ${busy.toFixed(2)}\nscript ${script.toFixed(2)}\nframes ${n}`);
  } finally {
    await close();
    server.close();
  }
}

if (!existsSync(join(pageDir, 'index.html'))) throw new Error('build the page first (tools/web/build.sh)');
await once();
