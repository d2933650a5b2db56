// Figures of the game's page in headless Chromium, printed as "RESULT key=value ..." for
// scripts/bench.sh: page load to the first drawn frame (median of fresh loads), the work time of
// frames in play per level (p50 / p95), the main thread's own time in level 5's frames, and the
// wasm heap after the autopilot has played five levels at a phone's size.
//   node bench/web_page.mjs [--site build-web/site] [--loads 7]
import { existsSync } from 'node:fs';
import path from 'node:path';
import { PHONE, closeOverlays, launch, loadPuppeteer, pointer, root, serve } from '../web/test/driver.mjs';

const arg = (name, def) => {
  const i = process.argv.indexOf('--' + name);
  return i > 0 ? process.argv[i + 1] : def;
};
const site = path.resolve(arg('site', path.join(root, 'build-web', 'site')));
const loads = Number(arg('loads', '7'));
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
if (!existsSync(path.join(site, 'index.html')) || !existsSync(chromium)) {
  console.log('RESULT skipped=1');
  process.exit(0);
}
const puppeteer = loadPuppeteer();
if (!puppeteer) {
  console.log('RESULT skipped=1');
  process.exit(0);
}
const { proc: server, url } = await serve(site);
const quantile = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.floor(q * s.length))] : -1;
};

async function withBrowser(fn) {
  const browser = await launch(puppeteer, chromium);
  try {
    return await fn(browser);
  } finally {
    await browser.closeAndClean();
  }
}

const out = {};
try {
  // Load to the first frame: each load in a fresh browser (no cache, a first start's store).
  const firsts = [];
  for (let i = 0; i < loads; i++) {
    firsts.push(await withBrowser(async (browser) => {
      const page = await browser.newPage();
      await page.setViewport(PHONE);
      await page.goto(url);
      await page.waitForFunction(() => window.fareLane && fareLane.firstFrameMs !== null, { timeout: 60000 });
      return page.evaluate(() => fareLane.firstFrameMs);
    }));
  }
  out.first_ms = quantile(firsts, 0.5).toFixed(0);
  out.first_min = Math.min(...firsts).toFixed(0);
  out.first_max = Math.max(...firsts).toFixed(0);

  // The autopilot through the five levels.
  await withBrowser(async (browser) => {
    const page = await browser.newPage();
    await page.setViewport(PHONE);
    const finger = pointer(page, PHONE);
    await page.goto(url + '?bot=1&seed=1');
    await page.waitForFunction(() => window.fareLane && fareLane.firstFrameMs !== null, { timeout: 60000 });
    // Five levels played: the fifth won (or the last screen of all is up).
    const start = Date.now();
    let said = start;
    let tracing = false;
    for (;;) {
      const at = await page.evaluate(() => ({
        level: fareLane.stored('Level'), state: fareLane.state, end: !!fareLane.screens.EndGame,
        shown: Object.keys(fareLane.screens).filter((k) => fareLane.screens[k]).join(','),
      }));
      if (at.level > 5 || (at.level === 5 && at.state === 'VICTORY') || at.end) break;
      // Level 5 is traced too: the main thread's own time in each animation frame, which the
      // machine's other work does not stretch as it stretches the frame's wall time.
      if (!tracing && at.level === 5 && at.state === 'PLAY') {
        await page.tracing.start({ categories: ['devtools.timeline'] });
        tracing = true;
      }
      // The autopilot leaves the first start's ad-privacy question and the adverts to the player.
      await closeOverlays(page, finger);
      if (Date.now() - start > 600000) {
        throw new Error(`the autopilot did not play the five levels in 600 s (${JSON.stringify(at)})`);
      }
      if (Date.now() - said > 30000) {
        said = Date.now();
        console.error(`web_page: ${Math.round((said - start) / 1000)} s, ${JSON.stringify(at)}`);
      }
      await new Promise((r) => setTimeout(r, 1000));
    }
    const r = await page.evaluate(() => ({ play: fareLane.playMs, heap: fareLane.heapBytes(), renderer: fareLane.renderer }));
    for (let level = 1; level <= 5; level++) {
      const xs = r.play[level] || [];
      out[`l${level}_frames`] = xs.length;
      out[`l${level}_p50`] = quantile(xs, 0.5).toFixed(2);
      out[`l${level}_p95`] = quantile(xs, 0.95).toFixed(2);
    }
    if (tracing) {
      const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString());
      const cpu = (trace.traceEvents || trace)
        .filter((e) => e.name === 'FireAnimationFrame' && e.ph === 'X' && e.tdur >= 0)
        .map((e) => e.tdur / 1000);
      out.l5_cpu_frames = cpu.length;
      out.l5_cpu_p50 = quantile(cpu, 0.5).toFixed(2);
      out.l5_cpu_p95 = quantile(cpu, 0.95).toFixed(2);
    }
    out.heap_mb = (r.heap / 1048576).toFixed(1);
    out.renderer = r.renderer;
  });
} finally {
  server.kill();
}
console.log('RESULT ' + Object.entries(out).map(([k, v]) => `${k}=${v}`).join(' '));
