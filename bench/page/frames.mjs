// The page's frames once the menu is up, for bench/budget.sh: opens the built page
// (build-web/page) from the page's own server in a fresh headless Chromium (a first visit, so
// whatever the page still does after its first frame is in it), records the browser's own trace
// of the page's main thread from the menu's first frame for SECONDS, and prints the longest frame
// the game ran there (its animation frame callback: the world's step and the drawing), how many
// took more than 33 ms, how many it ran, and the longest task of the main thread around a frame
// (the browser's own work for it too: headless Chromium reads every frame of its software GL
// back for its compositor, some 15 ms at the phone's 2532 x 1170 pixels, which a phone's GPU
// does not), in ms and counts, and when each frame over 33 ms began and how long it took (ms after
// the menu's first frame began: what it did is then found in the page's own trace):
//   longest 21.4
//   over33 0
//   frames 240
//   task 48.2
//   long 1142:40.5 1245:46.2
//
//   node bench/page/frames.mjs [--phone] [--slow N] [--seconds S] [--page DIR]
//
// --phone, --slow N as for first_frame.mjs: the phone's page (844 x 390 points at 3 pixels a
// point, touch) and the CPU slowed N times from before the navigation; --page DIR another build
// of the page than build-web/page.
import { existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { kDesktop, kPhone, launchChromium } from '../../tools/web/browser.mjs';
import { servePage } from '../../tools/web/serve.mjs';


const { values } = parseArgs({
  options: {
    phone: { type: 'boolean' }, slow: { type: 'string', default: '1' }, seconds: { type: 'string', default: '5' },
    page: { type: 'string', default: join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'build-web', 'page') },
  },
});
const slow = Number(values.slow), seconds = Number(values.seconds), pageDir = values.page;
if (!(slow >= 1)) throw new Error(`--slow ${values.slow}: a rate of 1 or more`);
if (!(seconds > 0)) throw new Error(`--seconds ${values.seconds}: a time above 0`);
const kLong = 33; // ms: two frames at 60 a second

// The game's frames after the first (ms each), and the main thread's tasks after the first frame.
function afterFirstFrame(events) {
  const frame = (e) => e.name === 'FunctionCall' && e.args?.data?.functionName === 'Browser_mainLoop_runner';
  const frames = events.filter((e) => e.ph === 'X' && frame(e)).sort((a, b) => a.ts - b.ts);
  if (frames.length === 0) throw new Error('the trace has no frame of the game');
  const { pid, tid } = frames[0];
  const first = frames[0].ts + frames[0].dur;
  const tasks = events.filter((e) => e.ph === 'X' && e.pid === pid && e.tid === tid &&
    e.name === 'ThreadControllerImpl::RunTask' && e.ts >= first);
  const later = frames.slice(1);
  const long = later.filter((f) => f.dur / 1000 > kLong)
    .map((f) => `${((f.ts - frames[0].ts) / 1000).toFixed(0)}:${(f.dur / 1000).toFixed(1)}`);
  return { frames: later.map((f) => f.dur / 1000), tasks: tasks.map((t) => t.dur / 1000), long };
}

if (!existsSync(join(pageDir, 'index.html'))) throw new Error('build the page first (tools/web/build.sh)');
const { server, port } = await servePage(pageDir);
const browser = await launchChromium(values.phone ? kPhone : kDesktop);
try {
  const { page } = browser;
  const cdp = await browser.slowDown(slow);
  const events = [];
  cdp.on('Tracing.dataCollected', (e) => events.push(...e.value));
  const complete = new Promise((done) => cdp.once('Tracing.tracingComplete', done));
  await cdp.send('Tracing.start', {
    transferMode: 'ReportEvents',
    traceConfig: { includedCategories: ['toplevel', 'devtools.timeline'] },
  });
  await page.goto(`http://127.0.0.1:${port}/index.html`);
  await page.waitForFunction(() => Module.firstFrameMs, null, { timeout: 60000 * slow });
  await page.waitForTimeout(seconds * 1000);
  await cdp.send('Tracing.end');
  await complete;
  const { frames, tasks, long } = afterFirstFrame(events);
  const most = (ms) => ms.reduce((a, b) => Math.max(a, b), 0);
  console.log(`longest ${most(frames).toFixed(1)}\nover33 ${frames.filter((m) => m > kLong).length}\n` +
    `frames ${frames.length}\ntask ${most(tasks).toFixed(1)}\nlong ${long.join(' ')}`);
} finally {
  await browser.close();
  server.close();
}
