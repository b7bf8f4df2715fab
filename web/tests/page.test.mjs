// The page as a player opens it: it loads without an error in the console, shows its loading
// progress and then the game in a phone-shaped canvas at the device's pixel density that
// follows the window and a phone's safe insets, and a level in play shows the board, the
// grass and the mower.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { session, open, line, canvas_pixels, share, PAGE } from './browser.mjs';

const web = session();

test('the page loads without console errors and reaches the menu', async () => {
  const { ctx, page, log } = await open(web.browser);
  await page.goto(web.server.url);
  assert.equal(await page.isVisible('#loading'), true, 'the loading progress shows first');
  await line(page, log, /activating pp/);  // the consent panel is up
  await page.waitForTimeout(500);
  await page.mouse.click(200, 475);  // its Accept button
  await line(page, log, /first menu frame at/);
  assert.equal(await page.isVisible('#loading'), false);
  assert.equal(await page.isVisible('#notice'), false);
  assert.deepEqual(log.errors, []);
  await ctx.close();
});

test('without WebGL 2 the page says the game cannot start, and blames nothing else', async () => {
  const { ctx, page, log } = await open(web.browser);
  // A browser that has no WebGL 2: the canvas gives no such context.
  await page.addInitScript(() => {
    const get = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
    };
  });
  await page.goto(web.server.url);
  await page.waitForSelector('#notice', { state: 'visible', timeout: 60000 });
  const notice = await page.textContent('#notice');
  assert.match(notice, /The game cannot start/);
  assert.ok(!log.lines.some((l) => /saved progress cannot be opened/.test(l)),
    'the storage is blamed:\n' + log.lines.join('\n'));
  await ctx.close();
});

test('the canvas fills a phone-shaped area at the pixel density and follows the window', async () => {
  const cases = [
    { width: 405, height: 720, scale: 1 },
    { width: 1200, height: 800, scale: 2 },
  ];
  for (const c of cases) {
    const { ctx, page, log } = await open(web.browser, c);
    await page.goto(web.server.url);
    await line(page, log, /video: WebGL 2/);
    await page.waitForTimeout(300);
    const size = () => page.evaluate(() => {
      const el = document.getElementById('canvas');
      return { css: [el.clientWidth, el.clientHeight], px: [el.width, el.height] };
    });
    let s = await size();
    assert.ok(Math.abs(s.css[0] / s.css[1] - 9 / 16) < 0.01, `portrait 9:16, got ${s.css}`);
    assert.ok(s.css[1] <= c.height && s.css[0] <= c.width);
    assert.ok(Math.abs(s.css[1] - Math.min(c.height, c.width * 16 / 9)) <= 1, 'as large as fits');
    assert.deepEqual(s.px, s.css.map((v) => Math.round(v * c.scale)), `${c.scale}x pixels`);
    await page.setViewportSize({ width: c.width, height: Math.round(c.height / 2) });
    await page.waitForTimeout(300);
    s = await size();
    assert.equal(s.css[1], Math.round(c.height / 2));
    assert.deepEqual(s.px, s.css.map((v) => Math.round(v * c.scale)), 'resized with the window');
    assert.deepEqual(log.errors, []);
    await ctx.close();
  }
});

test("a phone's status bar and home indicator reach the game as safe insets", async () => {
  // Where they reach into the canvas, in its pixels: on a 9:16 window it meets every edge.
  const { ctx, page, log } = await open(web.browser, { width: 405, height: 720, scale: 2 });
  await page.goto(web.server.url);
  await line(page, log, /video: WebGL 2/);
  const cdp = await ctx.newCDPSession(page);
  await cdp.send('Emulation.setSafeAreaInsetsOverride',
    { insets: { top: 47, bottom: 34, left: 0, right: 0 } });
  await line(page, log, /page: safe insets 94, 68, 0, 0 px/);
  // On a window wider than the canvas the sides do not reach it.
  await cdp.send('Emulation.setSafeAreaInsetsOverride',
    { insets: { top: 0, bottom: 0, left: 40, right: 40 } });
  await page.setViewportSize({ width: 1000, height: 720 });
  await line(page, log, /page: safe insets 0, 0, 0, 0 px/);
  assert.deepEqual(log.errors, []);
  await ctx.close();
});

test('a level in play shows the board, the grass and the mower', async () => {
  const { ctx, page, log } = await open(web.browser);
  // Slow pushes: level 2 stands still for a while after it is built.
  await page.goto(web.server.url + '?autoplay=2&pause=1.5&seed=7');
  await line(page, log, /level 1 won/);
  await page.waitForTimeout(2500);
  await page.screenshot({ path: join(PAGE, 'level-in-play.png') });
  const px = await canvas_pixels(page);
  await writeFile(join(PAGE, 'level-in-play.rgba'), px.data);
  // Below the HUD and above the skip button.
  const tiles = share(px, (r, g, b) => b > r + 10 && r >= 40 && r <= 120, 0.15, 0.88);
  // Grass and mower take colours drawn for the level: whatever is strongly coloured or bright
  // in the play area is theirs (the board is grey-blue, its gaps dark).
  const coloured = share(px, (r, g, b) =>
    Math.max(r, g, b) - Math.min(r, g, b) > 70 || Math.min(r, g, b) > 200, 0.15, 0.88);
  console.log(`board ${tiles.toFixed(3)}, grass and mower ${coloured.toFixed(4)}`);
  assert.ok(tiles > 0.4, `the board's tiles cover the play area (${tiles})`);
  assert.ok(coloured > 0.01, `grass and the mower show on the board (${coloured})`);
  assert.deepEqual(log.errors, []);
  await ctx.close();
});
