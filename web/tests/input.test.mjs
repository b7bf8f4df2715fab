// The player's controls in the page: arrow keys, WASD, a mouse drag and a touch drag each
// slide the mower on a level in play (the board changes), where waiting alone changes little.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { session, open, line, canvas_pixels } from './browser.mjs';

const web = session();

// The share of the play area's pixels that differ between two captures.
function changed(a, b) {
  let n = 0, diff = 0;
  for (let y = Math.floor(a.height * 0.15); y < Math.floor(a.height * 0.88); ++y)
    for (let x = 0; x < a.width; ++x) {
      const i = (y * a.width + x) * 4;
      ++n;
      if (Math.abs(a.data[i] - b.data[i]) + Math.abs(a.data[i + 1] - b.data[i + 1]) +
        Math.abs(a.data[i + 2] - b.data[i + 2]) > 60) ++diff;
    }
  return diff / n;
}

const drag = (dx, dy) => async (page) => {
  await page.mouse.move(200, 450);
  await page.mouse.down();
  for (let i = 1; i <= 5; ++i) {
    await page.mouse.move(200 + dx * i / 5, 450 + dy * i / 5);
    await page.waitForTimeout(30);
  }
  await page.waitForTimeout(300);
  await page.mouse.up();
};
const touch = (dx, dy) => async (page) => {
  const cdp = await page.context().newCDPSession(page);
  const at = (i) => [{ x: 200 + dx * i / 5, y: 450 + dy * i / 5, id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(0) });
  for (let i = 1; i <= 5; ++i) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(i) });
    await page.waitForTimeout(30);
  }
  await page.waitForTimeout(300);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
};
const key = (name) => async (page) => {
  await page.keyboard.down(name);
  await page.waitForTimeout(300);
  await page.keyboard.up(name);
};

const CASES = [
  { name: 'arrow keys', moves: ['ArrowRight', 'ArrowDown', 'ArrowLeft', 'ArrowUp'].map(key) },
  { name: 'WASD', moves: ['KeyD', 'KeyS', 'KeyA', 'KeyW'].map(key) },
  { name: 'a mouse drag', moves: [[80, 0], [0, 80], [-80, 0], [0, -80]].map((d) => drag(...d)) },
  { name: 'a touch drag', moves: [[80, 0], [0, 80], [-80, 0], [0, -80]].map((d) => touch(...d)) },
];

for (const c of CASES) {
  test(`${c.name} slide the mower`, async () => {
    const context = await web.browser.newContext({ viewport: { width: 405, height: 720 }, hasTouch: true });
    const p = await open(web.browser, { context });
    await p.page.goto(web.server.url + '?seed=3');
    await line(p.page, p.log, /activating pp/);
    await p.page.waitForTimeout(500);
    await p.page.mouse.click(200, 475);  // Accept
    await line(p.page, p.log, /first menu frame/);
    await p.page.waitForTimeout(800);
    await p.page.mouse.click(200, 505);  // Play
    await p.page.waitForTimeout(4000);  // the level is built and comes to rest
    const rest = await canvas_pixels(p.page);
    await p.page.waitForTimeout(800);
    const still = await canvas_pixels(p.page);
    // Until the first slide only the marks around the mower pulse: a small change.
    const waiting = changed(rest, still);
    assert.ok(waiting < 0.05, `a level at rest changes little (${waiting})`);
    let moved = 0;
    let before = still;
    for (const move of c.moves) {
      await move(p.page);
      await p.page.waitForTimeout(800);
      const after = await canvas_pixels(p.page);
      moved = Math.max(moved, changed(before, after));
      before = after;
    }
    console.log(`${c.name}: ${moved} moved, ${waiting} waiting`);
    assert.ok(moved > Math.max(0.1, 2 * waiting), `the board changed by ${moved} (${waiting} waiting)`);
    assert.deepEqual(p.log.errors, []);
    await context.close();
  });
}
