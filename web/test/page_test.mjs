// The game's page in a real Chromium at a phone's size (390 x 844 CSS px, 3 device pixels per CSS
// pixel, touch): a tap starts level 1, a finger held on the screen drives it to the victory
// screen; the next level is stored; a reload brings the level and the balance back, and a tab
// closed right after a fare was committed loses nothing.
//   node web/test/page_test.mjs --site build-web/site --out build-web/test [--chromium PATH]
// Exit 0: passed, 1: failed, 77: skipped (no site, no Chromium or no puppeteer-core), with why.
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');
const arg = (name, def) => {
  const i = process.argv.indexOf('--' + name);
  return i > 0 ? process.argv[i + 1] : def;
};
const site = path.resolve(arg('site', path.join(root, 'build-web', 'site')));
const out = path.resolve(arg('out', path.join(root, 'build-web', 'test')));
const chromium = arg('chromium', process.env.CHROMIUM || '/usr/bin/chromium');
const npmDir = path.resolve(arg('npm', path.join(root, 'build-web', 'npm')));

function skip(why) {
  console.log('skipped: ' + why);
  process.exit(77);
}
if (!existsSync(path.join(site, 'index.html'))) skip(`no site in ${site} (scripts/web.sh builds it)`);
if (!existsSync(chromium)) skip(`no Chromium at ${chromium} (apt-get install chromium)`);
let puppeteer;
try {
  puppeteer = createRequire(path.join(npmDir, 'package.json'))('puppeteer-core');
} catch (e) {
  skip(`no puppeteer-core in ${npmDir} (scripts/web.sh installs it)`);
}

let passed = 0, failed = 0;
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (ok) passed++; else failed++;
  return ok;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The site on a free port of 127.0.0.1.
function serve() {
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

async function openPage(browser, url) {
  const page = await browser.newPage();
  page.on('pageerror', (e) => console.log('page error: ' + e.message));
  page.on('console', (m) => {
    if (m.type() === 'error' || m.type() === 'warning') console.log('console: ' + m.text());
  });
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await page.goto(url);
  await page.waitForFunction(() => window.fareLane && fareLane.firstFrameMs !== null, { timeout: 60000 });
  return page;
}

// What may stand over the game: the first start's ad-privacy question, the simulated ad
// network's full-screen adverts. A player answers and closes them.
const overlays = ['ButtonConsentNotPersonalised', 'ButtonCloseAd'];

// Waits until the element is on the screen and takes taps, then taps its centre with a finger.
async function tapElement(page, name, until, timeout = 30000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    for (const o of overlays) {
      const at = await page.evaluate((n) => fareLane.elementCenter(n), o);
      if (at) {
        await page.touchscreen.tap(at.x, at.y);
        await sleep(400);
      }
    }
    const c = await page.evaluate((n) => fareLane.elementCenter(n), name);
    if (c) {
      await page.touchscreen.tap(c.x, c.y);
      await sleep(300);
      if (await page.evaluate(until)) return true;
    } else {
      await sleep(200);
    }
  }
  return false;
}

// A tap on the play area starts the level (the start screen takes taps after its intro).
async function startLevel(page) {
  return tapElement(page, 'TapToStart', () => fareLane.state === 'PLAY');
}

const started = Date.now();
const { proc: server, url } = await serve();
const profile = mkdtempSync(path.join(tmpdir(), 'farelane-chromium-'));
mkdirSync(out, { recursive: true });
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  userDataDir: profile,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio',
         '--autoplay-policy=user-gesture-required'],
});
try {
  const page0 = await openPage(browser, url + '?seed=1&lang=en');
  check(await page0.evaluate(() => fareLane.stored('Level')) === 1, 'a first start is at level 1');
  const canvas = await page0.evaluate(() => {
    const c = document.getElementById('canvas');
    return { w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight };
  });
  check(canvas.cssW === 390 && Math.abs(canvas.cssH - 693) <= 1 && canvas.w === canvas.cssW * 3,
        `the canvas fills the width at 9:16 in device pixels (${JSON.stringify(canvas)})`);

  // A tab closed right after a fare was committed keeps it.
  check(await startLevel(page0), 'a tap on the play area starts level 1');
  await page0.touchscreen.touchStart(195, 500);
  await page0.waitForFunction(() => fareLane.events.some((e) => e.kind === 'prefs' && e.key === 'Money' && e.value > 0),
                              { timeout: 90000, polling: 'raf' });
  const fare = await page0.evaluate(() => fareLane.prefs.Money);
  await page0.close();
  const page1 = await openPage(browser, url + '?seed=1&lang=en');
  const kept = await page1.evaluate(() => fareLane.stored('Money'));
  check(kept === fare, `a tab closed right after a fare keeps the balance (${fare} committed, ${kept} back)`);

  // Level 1 held to the victory screen.
  check(await startLevel(page1), 'a tap starts level 1 again');
  await page1.touchscreen.touchStart(195, 500);
  const outcome = await page1.waitForFunction(
    () => fareLane.screens.Victory ? 'victory' : fareLane.screens.GameOver ? 'gameover' : false,
    { timeout: 120000, polling: 200 });
  await page1.touchscreen.touchEnd();
  check(await outcome.jsonValue() === 'victory', 'holding through level 1 reaches the victory screen');
  await sleep(2500);  // the earnings counted up
  await page1.screenshot({ path: path.join(out, 'victory-390x844.png') });
  const money = await page1.evaluate(() => fareLane.stored('Money'));
  check(money > fare, `the level's fares are in the balance (${money})`);
  check(await tapElement(page1, 'ButtonNextLevel', () => fareLane.stored('Level') === 2),
        'the next-level button stores level 2');
  await page1.waitForFunction(() => fareLane.store().saved === fareLane.store().commits, { timeout: 10000 });

  await page1.reload();
  await page1.waitForFunction(() => window.fareLane && fareLane.firstFrameMs !== null, { timeout: 60000 });
  const back = await page1.evaluate(() => ({ level: fareLane.stored('Level'), money: fareLane.stored('Money') }));
  check(back.level === 2 && back.money === money,
        `a reload brings back level 2 and the balance ${money} (${JSON.stringify(back)})`);
  await page1.screenshot({ path: path.join(out, 'reloaded-390x844.png') });
} catch (e) {
  check(false, 'the page test ran to its end: ' + (e && e.stack || e));
} finally {
  await browser.close();
  server.kill();
  rmSync(profile, { recursive: true, force: true });
}
console.log(`page test: ${((Date.now() - started) / 1000).toFixed(1)} s, screenshots in ${out}`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
