// A browser that keeps no data for the page: the game still plays, on a store of the visit
// only, and the page says progress will not be kept.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { session, open, line } from './browser.mjs';

const web = session();

test('without browser storage the game plays on and a notice says progress is not kept', async () => {
  const context = await web.browser.newContext({ viewport: { width: 405, height: 720 } });
  await context.addInitScript(() => {
    Object.defineProperty(window, 'indexedDB', { value: undefined });
  });
  const { page, log } = await open(web.browser, { context });
  for (let visit = 0; visit < 2; ++visit) {
    log.lines.length = 0;
    await page.goto(web.server.url + '?autoplay=1&pause=0');
    await line(page, log, /mowmaze: 1\/1 levels won/);
    const won = log.lines.map((l) => l.match(/^level (\d+) won/)).filter(Boolean).map((m) => +m[1]);
    assert.deepEqual(won, [1], `visit ${visit + 1} starts from the first level again`);
    assert.equal(await page.isVisible('#notice'), true);
    assert.match(await page.textContent('#notice'), /progress/i);
  }
  assert.deepEqual(log.errors, []);
  await context.close();
});

test('with browser storage there is no notice', async () => {
  const { ctx, page, log } = await open(web.browser);
  await page.goto(web.server.url + '?autoplay=1&pause=0');
  await line(page, log, /mowmaze: 1\/1 levels won/);
  assert.equal(await page.isVisible('#notice'), false);
  await ctx.close();
});
