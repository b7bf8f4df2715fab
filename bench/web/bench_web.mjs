// The browser build in headless Chromium: time from page load to the first menu frame (a
// returning player, the consent given on an earlier visit) and the frame time of the largest
// level at 540x960, each the median of several page loads. Run by make bench-web after make web.
import { serve, launch, open, line, PAGE } from '../../web/tests/browser.mjs';

const runs = Number(process.env.MOWMAZE_BENCH_RUNS || 5);
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

const server = await serve(PAGE);
const browser = await launch();
const { ctx, page, log } = await open(browser, { width: 540, height: 960 });
try {
  // The first visit answers the consent (the autoplay presses Accept) and fills the caches.
  await page.goto(server.url + '?autoplay=1&pause=0');
  await line(page, log, /levels won/);
  await page.waitForFunction(() => Module.mmSynced > 0 && !Module.mmSyncing);

  const menu = [];
  for (let i = 0; i < runs; ++i) {
    log.lines.length = 0;
    await page.goto(server.url);
    menu.push(Number((await line(page, log, /first menu frame at ([\d.]+) ms/))[1]));
  }
  const frame = [], p90 = [];
  let about = '';
  for (let i = 0; i < runs; ++i) {
    log.lines.length = 0;
    await page.goto(server.url + '?bench=1');
    const m = await line(page, log, /largest level (.*): frame ([\d.]+) ms median, ([\d.]+) ms with the whole frame read back/);
    about = m[1];
    frame.push(Number(m[2]));
    p90.push(Number(m[3]));
  }
  console.log(`web to_menu_ms ${median(menu).toFixed(1)} (runs: ${menu.map((v) => v.toFixed(0)).join(' ')})`);
  console.log(`web largest level ${about}: frame_ms ${median(frame).toFixed(3)} median, ` +
    `${median(p90).toFixed(3)} with the whole frame read back (runs: ${frame.map((v) => v.toFixed(2)).join(' ')})`);
} finally {
  await ctx.close();
  await browser.close();
  await server.close();
}
