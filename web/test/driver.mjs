// Driving the game's page in Debian's Chromium: what the page test, the bench and the screenshot
// tool share. The site is served from 127.0.0.1 (web/serve.py); puppeteer-core comes from the npm
// folder scripts/web.sh fills, and downloads no browser of its own.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A phone held upright (CSS pixels, 3 device pixels each, touch) and a desktop window.
export const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
export const DESKTOP = { width: 1280, height: 800, deviceScaleFactor: 1, isMobile: false, hasTouch: false };

// puppeteer-core from the npm folder, or null when it is not installed there.
export function loadPuppeteer(npmDir = path.join(root, 'build-web', 'npm')) {
  try {
    return createRequire(path.join(npmDir, 'package.json'))('puppeteer-core');
  } catch (e) {
    return null;
  }
}

// Serves site on a free port: { proc, url }.
export function serve(site) {
  return new Promise((resolve, reject) => {
    const p = spawn('python3', [path.join(root, 'web', 'serve.py'), '--dir', site, '--port', '0', '--quiet'],
                    { stdio: ['ignore', 'pipe', 'inherit'] });
    p.stdout.once('data', (d) => {
      const m = /127\.0\.0\.1:(\d+)/.exec(String(d));
      m ? resolve({ proc: p, url: `http://127.0.0.1:${m[1]}/` }) : reject(new Error('serve.py: ' + d));
    });
    p.once('exit', (code) => reject(new Error('serve.py exited ' + code)));
  });
}

// Headless Chromium with a profile of its own (a first start's storage), software GL, no sound
// out. close() ends it and removes the profile.
export async function launch(puppeteer, chromium, extraArgs = []) {
  const profile = mkdtempSync(path.join(tmpdir(), 'farelane-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: chromium, headless: true, userDataDir: profile,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio',
           ...extraArgs],
  });
  browser.closeAndClean = async () => {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// A new tab at url, sized as viewport, once the game has drawn its first frame.
export async function openPage(browser, url, viewport = PHONE, { log = false } = {}) {
  const page = await browser.newPage();
  if (log) {
    page.on('pageerror', (e) => console.log('page error: ' + e.message));
    page.on('console', (m) => {
      if (m.type() === 'error' || m.type() === 'warning') console.log('console: ' + m.text());
    });
  }
  await page.setViewport(viewport);
  await page.goto(url);
  await page.waitForFunction(() => window.fareLane && fareLane.firstFrameMs !== null, { timeout: 60000 });
  return page;
}

// A finger on a phone; on a desktop the mouse taps and the space bar holds.
export function pointer(page, viewport) {
  if (viewport.hasTouch) {
    return {
      tap: (x, y) => page.touchscreen.tap(x, y),
      hold: (x, y) => page.touchscreen.touchStart(x, y),
      release: () => page.touchscreen.touchEnd(),
    };
  }
  return {
    tap: (x, y) => page.mouse.click(x, y),
    hold: () => page.keyboard.down('Space'),
    release: () => page.keyboard.up('Space'),
  };
}

// What may stand over the game: the first start's ad-privacy question, the simulated ad
// network's full-screen adverts. A player answers and closes them.
export const OVERLAYS = ['ButtonConsentNotPersonalised', 'ButtonCloseAd'];

// Taps whichever of the overlays is up; true when one was.
export async function closeOverlays(page, input) {
  let any = false;
  for (const o of OVERLAYS) {
    const at = await page.evaluate((n) => fareLane.elementCenter(n), o);
    if (at) {
      await input.tap(at.x, at.y);
      await sleep(400);
      any = true;
    }
  }
  return any;
}

// Waits until the element is on the screen and takes taps, then taps its centre until `until`
// (a function run in the page) holds; false when it never did within timeout ms.
export async function tapElement(page, input, name, until, timeout = 30000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    await closeOverlays(page, input);
    const c = await page.evaluate((n) => fareLane.elementCenter(n), name);
    if (c) {
      await input.tap(c.x, c.y);
      await sleep(300);
      if (await page.evaluate(until)) return true;
    } else {
      await sleep(200);
    }
  }
  return false;
}

// A tap on the play area starts the level (the start screen takes taps after its intro).
export function startLevel(page, input) {
  return tapElement(page, input, 'TapToStart', () => fareLane.state === 'PLAY');
}
