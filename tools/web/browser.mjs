// A fresh headless Chromium for the page's benchmarks and its browser test: the Chromium on PATH
// driven by the browser test's copy of Playwright (web/package.json), a profile of its own that
// is removed on close, none of the browser's own background traffic, and software WebGL.
//
//   const browser = await launchChromium({ device: kPhone });
//   const cdp = await browser.slowDown(4); // before the first navigation to the game
//   ...
//   await browser.close();
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { delimiter, dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const { chromium } = createRequire(join(root, 'web', 'package.json'))('playwright-core');

// The phone's page: 844 x 390 points at 3 pixels a point, touch, mobile; and a desktop page.
export const kPhone = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
export const kDesktop = { viewport: { width: 1280, height: 720 } };

export function findChromium() {
  for (const dir of (process.env.PATH || '').split(delimiter))
    for (const name of ['chromium', 'chromium-browser'])
      if (existsSync(join(dir, name))) return join(dir, name);
  throw new Error('no chromium on PATH');
}

// Resolves to { context, page, goBlank(), slowDown(rate), close() }; `options` go to Playwright's
// launchPersistentContext (a device's viewport, hasTouch...).
export async function launchChromium(options = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'storygame-chromium-'));
  const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--enable-unsafe-swiftshader'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(), headless: true, args, ...options,
  });
  const page = context.pages()[0] || await context.newPage();
  let blank = null;
  return {
    context,
    page,
    // An empty page of the same site (127.0.0.1 on another port), with nothing of the game's
    // origin cached: a slowing set there holds in the game's page after, which stays in its
    // renderer.
    async goBlank() {
      if (!blank) {
        blank = createServer((_, res) => res.end('<!doctype html><title>-</title>'));
        await new Promise((done) => blank.listen(0, '127.0.0.1', done));
      }
      await page.goto(`http://127.0.0.1:${blank.address().port}/`);
    },
    // Slows the page's CPU `rate` times, from the empty page on (gone to first when the page has
    // not been there); resolves to its DevTools session.
    async slowDown(rate) {
      if (!blank) await this.goBlank();
      const cdp = await context.newCDPSession(page);
      await cdp.send('Emulation.setCPUThrottlingRate', { rate });
      return cdp;
    },
    async close() {
      await context.close();
      if (blank) blank.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
