// The page's frames once the menu is up, for bench/budget.sh: opens the built page
// (build-web/page) from the page's own server in a fresh headless Chromium (a first visit, so
// whatever the page still does after its first frame is in it), records the browser's own trace
// of the page's main thread from the menu's first frame for SECONDS, and prints the longest frame
// the game ran there (its animation frame callback: the world's step and the drawing), how many
// took more than 33 ms, how many it ran, and the longest task of the main thread around a frame
// (the browser's own work for it too: headless Chromium reads every frame of its software GL
// back for its compositor, some 15 ms at the phone's 2532 x 1170 pixels, which a phone's GPU
// does not), in ms and counts:
//   longest 21.4
//   over33 0
//   frames 240
//   task 48.2
//
//   node bench/page/frames.mjs [--phone] [--slow N] [--seconds S]
//
// --phone, --slow N as for first_frame.mjs: the phone's page (844 x 390 points at 3 pixels a
// point, touch) and the CPU slowed N times from before the navigation.
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { delimiter, dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { servePage } from '../../tools/web/serve.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
// The browser test's copy of Playwright's driver (web/package.json).
const { chromium } = createRequire(join(root, 'web', 'package.json'))('playwright-core');
const pageDir = join(root, 'build-web', 'page');

const { values } = parseArgs({
  options: { phone: { type: 'boolean' }, slow: { type: 'string', default: '1' }, seconds: { type: 'string', default: '5' } },
});
const slow = Number(values.slow), seconds = Number(values.seconds);
if (!(slow >= 1)) throw new Error(`--slow ${values.slow}: a rate of 1 or more`);
if (!(seconds > 0)) throw new Error(`--seconds ${values.seconds}: a time above 0`);
const device = values.phone
  ? { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true }
  : { viewport: { width: 1280, height: 720 } };
const kLong = 33; // ms: two frames at 60 a second

function findChromium() {
  for (const dir of (process.env.PATH || '').split(delimiter))
    for (const name of ['chromium', 'chromium-browser'])
      if (existsSync(join(dir, name))) return join(dir, name);
  throw new Error('no chromium on PATH');
}

// The game's frames after the first (ms each), and the main thread's tasks after the first frame.
function afterFirstFrame(events) {
  const frame = (e) => e.name === 'FunctionCall' && e.args?.data?.functionName === 'Browser_mainLoop_runner';
  const frames = events.filter((e) => e.ph === 'X' && frame(e)).sort((a, b) => a.ts - b.ts);
  if (frames.length === 0) throw new Error('the trace has no frame of the game');
  const { pid, tid } = frames[0];
  const first = frames[0].ts + frames[0].dur;
  const tasks = events.filter((e) => e.ph === 'X' && e.pid === pid && e.tid === tid &&
    e.name === 'ThreadControllerImpl::RunTask' && e.ts >= first);
  return { frames: frames.slice(1).map((f) => f.dur / 1000), tasks: tasks.map((t) => t.dur / 1000) };
}

if (!existsSync(join(pageDir, 'index.html'))) throw new Error('build the page first (tools/web/build.sh)');
const { server, port } = await servePage(pageDir);
// As in first_frame.mjs: an empty page of the same site first, so the slowing holds in the game's.
const blank = createServer((_, res) => res.end('<!doctype html><title>-</title>'));
await new Promise((done) => blank.listen(0, '127.0.0.1', done));
const profile = mkdtempSync(join(tmpdir(), 'storygame-frames-'));
const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--no-first-run', '--enable-unsafe-swiftshader'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const context = await chromium.launchPersistentContext(profile, {
  executablePath: findChromium(), headless: true, args, ...device,
});
try {
  const page = context.pages()[0] || await context.newPage();
  await page.goto(`http://127.0.0.1:${blank.address().port}/`);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: slow });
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
  const { frames, tasks } = afterFirstFrame(events);
  const most = (ms) => ms.reduce((a, b) => Math.max(a, b), 0);
  console.log(`longest ${most(frames).toFixed(1)}\nover33 ${frames.filter((m) => m > kLong).length}\n` +
    `frames ${frames.length}\ntask ${most(tasks).toFixed(1)}`);
} finally {
  await context.close();
  server.close();
  blank.close();
  rmSync(profile, { recursive: true, force: true });
}
