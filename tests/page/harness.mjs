// Opens the trainer page in a real browser engine (Debian's Chromium, driven by
// playwright-core) for page-level tests. Each page gets a fresh profile unless a
// test hands in its own folder to see what survives a restart.
import { mkdtempSync, readFileSync, realpathSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import assert from 'node:assert/strict';

export const webDir = fileURLToPath(new URL('../../web/', import.meta.url));

// The page is served from an origin of its own, as the application serves it: a browser refuses
// module scripts from file: addresses. Only files inside the web folder are served.
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.svg': 'image/svg+xml', '.png': 'image/png', '.json': 'application/json' };
const root = realpathSync(webDir);
const server = createServer((req, res) => {
  // Chromium asks every http origin for a site icon, which the page has none of.
  if (req.url === '/favicon.ico') return res.writeHead(204).end();
  try {
    const path = realpathSync(join(root, decodeURIComponent(new URL(req.url, 'http://x').pathname)));
    if (!path.startsWith(root + sep)) throw new Error('outside');
    res.writeHead(200, { 'Content-Type': TYPES[extname(path)] ?? 'application/octet-stream' });
    res.end(readFileSync(path));
  } catch {
    res.writeHead(404).end();
  }
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
server.unref();
export const pageURL = `http://127.0.0.1:${server.address().port}/index.html`;
const axePath = fileURLToPath(new URL('../../node_modules/axe-core/axe.min.js', import.meta.url));

const chromiumArgs = [
  '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync',
];

// Opens the page at 1180×780 (the window's page size) and waits until it is
// wired. Returns { page, errors, close, profile }; `errors` collects uncaught
// page errors and console errors, which most tests expect to stay empty.
// `init` runs in the page before its own scripts (a stand-in for what the
// desktop window gives the page).
export async function openPage({ profile, width = 1180, height = 780, reducedMotion = 'no-preference', init } = {}) {
  const own = !profile;
  const dir = profile ?? mkdtempSync(join(tmpdir(), 'qprism-page-'));
  const context = await chromium.launchPersistentContext(dir, {
    executablePath: process.env.QPRISM_CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: chromiumArgs,
    viewport: { width, height },
    reducedMotion,
    colorScheme: 'dark',
  });
  if (init) await context.addInitScript(init);
  const page = context.pages()[0] ?? (await context.newPage());
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.goto(pageURL);
  await page.waitForFunction(() => document.getElementById('solveBtn') !== null);
  return {
    page,
    errors,
    profile: dir,
    async close() {
      await context.close();
      if (own) rmSync(dir, { recursive: true, force: true });
    },
  };
}

// Runs axe-core on the page as it stands and returns its violations. The
// checker is evaluated by the test driver, not added as a script element: the
// page's content policy refuses scripts it did not ship, as it should.
export async function axeViolations(page, options = {}) {
  if (!(await page.evaluate(() => 'axe' in globalThis))) await page.evaluate(readFileSync(axePath, 'utf8'));
  return page.evaluate(async (opts) => (await globalThis.axe.run(document, opts)).violations, options);
}

// Opens a page (with `options` as openPage takes them), runs `fn({ page,
// errors, profile })` on it, checks that the page reported no errors, and
// closes it whether or not the test passed. A test that expects errors looks
// at `errors` itself and empties it.
export async function withPage(options, fn) {
  if (typeof options === 'function') [options, fn] = [{}, options];
  const opened = await openPage(options);
  try {
    await fn(opened);
    assert.deepEqual(opened.errors, [], 'errors the page reported');
  } finally {
    await opened.close();
  }
}

// A table of cases, [name, run(page)], each a subtest on a page of its own.
export async function eachOnPage(t, cases, options = {}) {
  for (const [name, run] of cases) await t.test(name, () => withPage(options, ({ page }) => run(page)));
}
