// The autoplay of the page's URL plays the first levels and says every one was won; the
// progress is in the browser's storage, so after a reload the game goes on where it was.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { session, open, line } from './browser.mjs';

const web = session();

// Resolves once the data folder's copy to the browser's storage has caught up.
async function saved(page) {
  await page.waitForFunction(() => Module.mmSynced > 0 && !Module.mmSyncing);
}

test('autoplay wins the first five levels, and a reload goes on with the sixth', async () => {
  const { ctx, page, log } = await open(web.browser);
  await page.goto(web.server.url + '?autoplay=5&pause=0');
  assert.equal((await line(page, log, /mowmaze: (\d+)\/(\d+) levels won/))[0],
    'mowmaze: 5/5 levels won');
  const won = log.lines.map((l) => l.match(/^level (\d+) won/)).filter(Boolean).map((m) => +m[1]);
  assert.deepEqual(won, [1, 2, 3, 4, 5]);
  await saved(page);

  log.lines.length = 0;
  await page.goto(web.server.url + '?autoplay=1&pause=0');
  await line(page, log, /mowmaze: 1\/1 levels won/);
  const next = log.lines.map((l) => l.match(/^level (\d+) won/)).filter(Boolean).map((m) => +m[1]);
  assert.deepEqual(next, [6], 'the won levels were kept');
  assert.ok(!log.lines.some((l) => l === 'activating pp'), 'the consent given was kept');
  assert.deepEqual(log.errors, []);
  await ctx.close();
});
