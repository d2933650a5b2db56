// Screenshots of the game's page in headless Chromium, as a player meets the screens: the start
// screen, level 1 at its first pickup, the victory screen, and a game over, in English and in
// Vietnamese, on a phone (390 x 844 CSS px at 3 device pixels, touch) and on a desktop window
// (1280 x 800, the mouse). Each language and size starts from an empty store, as a first start.
//   node tools/web-screens.mjs [--site build-web/site] [--out build-web/screens]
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

const sizes = [['390x844', PHONE], ['1280x800', DESKTOP]];
const languages = ['en', 'vi'];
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

const { proc: server, url } = await serve(site);
try {
  for (const [sizeName, viewport] of sizes) {
    for (const lang of languages) {
      const shot = async (page, screen) => {
        const file = path.join(out, `${screen}-${lang}-${sizeName}.png`);
        await page.screenshot({ path: file });
        console.log('web-screens: ' + file);
      };
      const browser = await launch(puppeteer, chromium);
      try {
        const page = await openPage(browser, url + `?seed=1&lang=${lang}`, viewport, { log: true });
        const input = pointer(page, viewport);
        const middle = { x: viewport.width / 2, y: viewport.height * 0.6 };
        // The start screen once the first start's question is answered and its intro is over.
        await waitFor(page, input, () => fareLane.elementCenter('TapToStart'), 20000);
        await sleep(2000);
        await shot(page, 'start');

        if (!(await startLevel(page, input))) throw new Error('level 1 did not start');
        page.evaluate(() => { fareLane.events.length = 0; });
        await input.hold(middle.x, middle.y);
        const picked = await waitFor(page, input,
          () => fareLane.events.some((e) => e.kind === 'sound' && e.op === 'play' && /^pickup/.test(e.name)), 90000);
        if (picked) await shot(page, 'pickup'); else { console.error('web-screens: no pickup'); missed++; }
        const end = await waitFor(page, input,
          () => fareLane.screens.Victory ? 'victory' : (fareLane.screens.GameOver || fareLane.screens.GameOver_Video) ? 'gameover' : '', 120000);
        await input.release();
        if (end !== 'victory') throw new Error('level 1 ended ' + end);
        await sleep(3000);  // the earnings counted up
        await shot(page, 'victory');

        // Held all the way, a later level ends in a crash sooner or later.
        let over = false;
        for (let level = 2; level <= 6 && !over; level++) {
          if (!(await tapElement(page, input, 'ButtonNextLevel', () => fareLane.state !== 'VICTORY'))) break;
          await page.evaluate(() => { fareLane.screens = {}; });
          if (!(await startLevel(page, input))) break;
          await input.hold(middle.x, middle.y);
          const ended = await waitFor(page, input,
            () => fareLane.screens.Victory ? 'victory' : (fareLane.screens.GameOver || fareLane.screens.GameOver_Video) ? 'gameover' : '', 120000);
          await input.release();
          over = ended === 'gameover';
        }
        if (over) {
          await sleep(2000);
          await shot(page, 'gameover');
        } else {
          console.error('web-screens: no game over in levels 2 to 6');
          missed++;
        }
      } catch (e) {
        console.error(`web-screens: ${lang} ${sizeName}: ${e && e.stack || e}`);
        missed++;
      } finally {
        await browser.closeAndClean();
      }
    }
  }
} finally {
  server.kill();
}
process.exit(missed ? 1 : 0);

