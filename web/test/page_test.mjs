// The game's page in a real Chromium at a phone's size (390 x 844 CSS px, 3 device pixels per CSS
// pixel, touch): a tap starts level 1, a finger held on the screen drives it to the victory
// screen; the next level is stored; a reload brings the level and the balance back, and a tab
// closed right after a fare was committed loses nothing; without WebGL the page draws in software.
//   node web/test/page_test.mjs --site build-web/site --out build-web/test [--chromium PATH]
// Exit 0: passed, 1: failed, 77: skipped (no site, no Chromium or no puppeteer-core), with why.
import { existsSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { PHONE, launch, loadPuppeteer, openPage, pointer, root, serve, sleep, startLevel, tapElement }
  from './driver.mjs';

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
const puppeteer = loadPuppeteer(npmDir);
if (!puppeteer) skip(`no puppeteer-core in ${npmDir} (scripts/web.sh installs it)`);

let passed = 0, failed = 0;
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (ok) passed++; else failed++;
  return ok;
}
const started = Date.now();
const { proc: server, url } = await serve(site);
mkdirSync(out, { recursive: true });
const browser = await launch(puppeteer, chromium, ['--autoplay-policy=user-gesture-required']);
const open = (u) => openPage(browser, u, PHONE, { log: true });
try {
  const page0 = await open(url + '?seed=1&lang=en');
  const finger0 = pointer(page0, PHONE);
  check(await page0.evaluate(() => fareLane.stored('Level')) === 1, 'a first start is at level 1');
  const canvas = await page0.evaluate(() => {
    const c = document.getElementById('canvas');
    return { w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight };
  });
  check(canvas.cssW === 390 && Math.abs(canvas.cssH - 693) <= 1 && canvas.w === canvas.cssW * 3,
        `the canvas fills the width at 9:16 in device pixels (${JSON.stringify(canvas)})`);

  // A tab closed right after a fare was committed keeps it.
  check(await startLevel(page0, finger0), 'a tap on the play area starts level 1');
  await finger0.hold(195, 500);
  await page0.waitForFunction(() => fareLane.events.some((e) => e.kind === 'prefs' && e.key === 'Money' && e.value > 0),
                              { timeout: 90000, polling: 'raf' });
  const fare = await page0.evaluate(() => fareLane.prefs.Money);
  await page0.close();
  const page1 = await open(url + '?seed=1&lang=en');
  const finger1 = pointer(page1, PHONE);
  const kept = await page1.evaluate(() => fareLane.stored('Money'));
  check(kept === fare, `a tab closed right after a fare keeps the balance (${fare} committed, ${kept} back)`);

  // Level 1 held to the victory screen.
  check(await startLevel(page1, finger1), 'a tap starts level 1 again');
  await finger1.hold(195, 500);
  const outcome = await page1.waitForFunction(
    () => fareLane.screens.Victory ? 'victory' : fareLane.screens.GameOver ? 'gameover' : false,
    { timeout: 120000, polling: 200 });
  await finger1.release();
  check(await outcome.jsonValue() === 'victory', 'holding through level 1 reaches the victory screen');
  await sleep(2500);  // the earnings counted up
  await page1.screenshot({ path: path.join(out, 'victory-390x844.png') });
  const money = await page1.evaluate(() => fareLane.stored('Money'));
  check(money > fare, `the level's fares are in the balance (${money})`);
  check(await tapElement(page1, finger1, 'ButtonNextLevel', () => fareLane.stored('Level') === 2),
        'the next-level button stores level 2');
  await page1.waitForFunction(() => fareLane.store().saved === fareLane.store().commits, { timeout: 10000 });

  await page1.reload();
  await page1.waitForFunction(() => window.fareLane && fareLane.firstFrameMs !== null, { timeout: 60000 });
  const back = await page1.evaluate(() => ({ level: fareLane.stored('Level'), money: fareLane.stored('Money') }));
  check(back.level === 2 && back.money === money,
        `a reload brings back level 2 and the balance ${money} (${JSON.stringify(back)})`);
  await page1.screenshot({ path: path.join(out, 'reloaded-390x844.png') });
  // Without WebGL the game draws in software, says so, and its picture covers the canvas.
  const plain = await launch(puppeteer, chromium, ['--disable-webgl', '--disable-3d-apis']);
  try {
    const soft = await openPage(plain, url + '?seed=1&lang=en', PHONE, { log: true });
    await sleep(1000);
    const drawn = await soft.evaluate(() => {
      const c = document.getElementById('canvas');
      const ctx = Module.SDL2 && Module.SDL2.ctx;
      // Low in the middle of the picture: the start screen's own colours, never the black bars.
      const px = ctx ? Array.from(ctx.getImageData(c.width >> 1, Math.floor(c.height * 0.9), 1, 1).data) : [];
      return { renderer: fareLane.renderer, notice: !document.getElementById('notice').hidden,
               w: c.width, h: c.height, px };
    });
    check(drawn.renderer === 'software' && drawn.notice && drawn.px.slice(0, 3).some((v) => v > 0),
          `without WebGL the page draws in software over the whole canvas and says so (${JSON.stringify(drawn)})`);
  } finally {
    await plain.closeAndClean();
  }
} catch (e) {
  check(false, 'the page test ran to its end: ' + (e && e.stack || e));
} finally {
  await browser.closeAndClean();
  server.kill();
}
console.log(`page test: ${((Date.now() - started) / 1000).toFixed(1)} s, screenshots in ${out}`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
