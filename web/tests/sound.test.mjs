// Sound goes out through Web Audio; a context the browser holds suspended is resumed by the
// first click on the page, and nothing is queued on it until then.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { session, open, line } from './browser.mjs';

const web = session();

const audio = (page) => page.evaluate(() => ({
  state: Module.mmAudio.ctx.state, pushed: Module.mmAudio.pushed, peak: Module.mmAudio.peak,
}));

test('the game is heard through Web Audio, and a suspended context resumes on a click', async () => {
  const { ctx, page, log } = await open(web.browser);
  await page.goto(web.server.url + '?autoplay=1&pause=0');
  await line(page, log, /mowmaze: 1\/1 levels won/);
  let a = await audio(page);
  assert.equal(a.state, 'running');
  assert.ok(a.pushed > 0 && a.peak > 0.05, `a level's sounds were queued: ${JSON.stringify(a)}`);

  // As a browser starts a page that was not touched yet.
  await page.evaluate(() => Module.mmAudio.ctx.suspend());
  await page.waitForTimeout(300);
  const held = (await audio(page)).pushed;
  await page.waitForTimeout(500);
  a = await audio(page);
  assert.equal(a.state, 'suspended');
  assert.equal(a.pushed, held, 'nothing is queued on a suspended context');
  await page.mouse.click(20, 700);
  await page.waitForTimeout(500);
  a = await audio(page);
  assert.equal(a.state, 'running');
  assert.ok(a.pushed > held, 'the queue is fed again');
  assert.deepEqual(log.errors, []);
  await ctx.close();
});
