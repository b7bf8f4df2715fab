// What the browser tests and benchmarks share: the built page served on 127.0.0.1 by a
// small static server, and Debian's Chromium, headless, driven through playwright-core.
import { chromium } from 'playwright-core';
import { before, after } from 'node:test';
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';

const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream',
};

// Serves `root` on 127.0.0.1 at a free port; resolves to { url, close }.
export function serve(root) {
  const server = createServer(async (req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    const file = join(root, path === '/' ? 'index.html' : path);
    if (!file.startsWith(root)) { res.writeHead(403).end(); return; }
    try {
      const body = await readFile(file);
      res.writeHead(200, { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream' });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((done) => server.close(done)),
  })));
}

// Headless Chromium with WebGL 2 on its software renderer.
export function launch() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
      '--no-sandbox', '--autoplay-policy=user-gesture-required'],
  });
}

// A page of a fresh browser context (its own storage) of `width` x `height` CSS pixels that
// records console lines and page errors.
export async function open(browser, { width = 405, height = 720, scale = 1, context } = {}) {
  const ctx = context || await browser.newContext({
    viewport: { width, height }, deviceScaleFactor: scale,
  });
  const page = await ctx.newPage();
  const log = { lines: [], errors: [] };
  page.on('console', (m) => {
    log.lines.push(m.text());
    if (m.type() === 'error') log.errors.push(m.text());
  });
  page.on('pageerror', (e) => log.errors.push(String(e)));
  return { ctx, page, log };
}

// Waits until a console line matches `pattern`; resolves to the match.
export async function line(page, log, pattern, timeout = 120000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    for (const l of log.lines) {
      const m = l.match(pattern);
      if (m) return m;
    }
    if (Date.now() > deadline)
      throw new Error(`no console line matched ${pattern} in ${timeout} ms; the page said:\n` +
        log.lines.slice(-30).join('\n'));
    await page.waitForTimeout(100);
  }
}

// The folder of the built page (make web), given by CTest.
export const PAGE = process.env.MOWMAZE_WEB_PAGE || new URL('../../build-web/game', import.meta.url).pathname;

// The game canvas's pixels as the page shows them: { width, height, data (RGBA rows, top first) }.
export async function canvas_pixels(page) {
  const { width, height, bytes } = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const copy = document.createElement('canvas');
    copy.width = c.width;
    copy.height = c.height;
    const g = copy.getContext('2d');
    g.drawImage(c, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
    return { width: c.width, height: c.height, bytes: btoa(s) };
  });
  return { width, height, data: Buffer.from(bytes, 'base64') };
}

// The share of the pixels in rows [top, bottom) (fractions of the height) that `test` accepts.
export function share(pixels, test, top = 0, bottom = 1) {
  const { width, height, data } = pixels;
  let n = 0, hit = 0;
  for (let y = Math.floor(top * height); y < Math.floor(bottom * height); ++y)
    for (let x = 0; x < width; ++x) {
      const i = (y * width + x) * 4;
      ++n;
      if (test(data[i], data[i + 1], data[i + 2])) ++hit;
    }
  return n ? hit / n : 0;
}

// For a test file: the page served and Chromium launched before its tests, both closed after
// them. The tests read `.server` and `.browser` of what this returns.
export function session() {
  const s = { server: null, browser: null };
  before(async () => {
    s.server = await serve(PAGE);
    s.browser = await launch();
  });
  after(async () => {
    await s.browser?.close();
    await s.server?.close();
  });
  return s;
}
