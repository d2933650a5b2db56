// Screenshots of the game's page in headless Chromium, as a player meets the screens: the start
// screen, level 1 at its first pickup, the victory screen, and a game over, in English and in
// Vietnamese, on a phone (390 x 844 CSS px at 3 device pixels, touch) and on a desktop window
// (1280 x 800, the mouse). Each language and size starts from an empty store, as a first start.
//   node tools/web-screens.mjs [--site build-web/site] [--out build-web/screens] [--lang en|vi]
//                              [--size 390x844|1280x800]
// Writes OUT/<screen>-<lang>-<size>.png (start, pickup, victory, gameover); exit 1 when a screen
// was not reached.
import { existsSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { DESKTOP, PHONE, closeOverlays, launch, loadPuppeteer, openPage, pointer, root, serve, sleep,
  startLevel, tapElement } from '../web/test/driver.mjs';

const arg = (name, def) => {
  const i = process.argv.indexOf('--' + name);
  return i > 0 ? process.argv[i + 1] : def;
};
const site = path.resolve(arg('site', path.join(root, 'build-web', 'site')));
const out = path.resolve(arg('out', path.join(root, 'build-web', 'screens')));
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const puppeteer = loadPuppeteer();
if (!existsSync(path.join(site, 'index.html')) || !existsSync(chromium) || !puppeteer) {
  console.error('web-screens: needs build-web/site, Chromium and puppeteer-core (scripts/web.sh)');
  process.exit(1);
}
mkdirSync(out, { recursive: true });

const sizes = [['390x844', PHONE], ['1280x800', DESKTOP]].filter(([n]) => arg('size', n) === n);
const languages = ['en', 'vi'].filter((l) => arg('lang', l) === l);
let missed = 0;

// Polls fn in the page until it returns something truthy, closing adverts meanwhile; null when
// it did not within ms.
async function waitFor(page, input, fn, ms) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    const v = await page.evaluate(fn);
    if (v) return v;
    await closeOverlays(page, input);
    await sleep(100);
  }
  return null;
}

// Until fn (run in the page) returns 'victory' or 'gameover'.
const ending = () => fareLane.screens.Victory ? 'victory'
  : (fareLane.screens.GameOver || fareLane.screens.GameOver_Video) ? 'gameover' : '';

const { proc: server, url } = await serve(site);
try {
  for (const [sizeName, viewport] of sizes) {
    for (const lang of languages) {
      const shots = new Set();
      const shot = async (page, screen) => {
        const file = path.join(out, `${screen}-${lang}-${sizeName}.png`);
        await page.screenshot({ path: file });
        shots.add(screen);
        if (process.env.SCREENS_DEBUG) {
          console.log(JSON.stringify(await page.evaluate(() => fareLane.events
            .filter((e) => e.kind !== 'sound').slice(-40))));
        }
        console.log('web-screens: ' + file);
      };
      const browser = await launch(puppeteer, chromium);
      try {
        // A first start: the ad-privacy question answered, the start screen after its intro;
        // then level 1 held from the start, shot at its first pickup, to its end (held all the
        // way, the car meets the train sooner or later).
        const page = await openPage(browser, url + `?seed=1&lang=${lang}`, viewport, { log: true });
        const input = pointer(page, viewport);
        const middle = { x: viewport.width / 2, y: viewport.height * 0.6 };
        await waitFor(page, input, () => fareLane.elementCenter('TapToStart'), 20000);
        for (let quiet = 0; quiet < 3;) quiet = (await closeOverlays(page, input)) ? 0 : quiet + 1;
        await sleep(2500);
        await shot(page, 'start');
        for (let tries = 0; tries < 5 && !(shots.has('victory') && shots.has('gameover')); tries++) {
          if (!(await startLevel(page, input))) throw new Error('level 1 did not start');
          await page.evaluate(() => { fareLane.events.length = 0; fareLane.screens = {}; });
          await input.hold(middle.x, middle.y);
          if (!shots.has('pickup')) {
            const picked = await waitFor(page, input, () => fareLane.events.some(
              (e) => e.kind === 'sound' && e.op === 'play' && /^pickup/.test(e.name)), 90000);
            if (picked) await shot(page, 'pickup');
          }
          const end = await waitFor(page, input, ending, 120000);
          await input.release();
          if (!end) break;
          // The earnings count up for a second (an autopilot, where one plays, leaves then).
          await sleep(end === 'victory' ? 900 : 2000);
          if (!shots.has(end)) await shot(page, end);
          const again = end === 'victory'
            ? tapElement(page, input, 'ButtonNextLevel', () => !fareLane.elementCenter('ButtonNextLevel'))
            : tapElement(page, input, 'ButtonRestart', () => !fareLane.elementCenter('ButtonRestart'));
          if (!(await again)) break;
          await sleep(1500);
        }
        await page.close();
        // The victory, if holding crashed every time: the autopilot drives level 1.
        if (!shots.has('victory')) {
          const bot = await openPage(browser, url + `?seed=1&bot=1&lang=${lang}`, viewport, { log: true });
          // It leaves the screen a second after it shows: watched closely, shot at once.
          await bot.waitForFunction(() => fareLane.screens.Victory, { timeout: 150000, polling: 50 });
          await sleep(600);
          await shot(bot, 'victory');
        }
      } catch (e) {
        console.error(`web-screens: ${lang} ${sizeName}: ${e && e.stack || e}`);
      } finally {
        await browser.closeAndClean();
      }
      for (const screen of ['start', 'pickup', 'victory', 'gameover']) {
        if (shots.has(screen)) continue;
        console.error(`web-screens: no ${screen} screen in ${lang} at ${sizeName}`);
        missed++;
      }
    }
  }
} finally {
  server.kill();
}
process.exit(missed ? 1 : 0);
