#!/usr/bin/env node
// The page's long tasks while it opens and prepares in the background, in
// Chromium (WebKit has no long-task timing; Debian's chromium, as the page
// tests use).
//
//   node bench/engine/longtask.mjs [--rounds 5] [--seconds 8]
//
// Each round opens the page in a fresh profile, with an observer of long
// tasks (over 50 ms) installed before any of the page's scripts runs, and
// keeps it open while the page makes its scrambles and builds its tables.
// Reported: the first long task (the one the page's own load makes, as a
// rule), the longest one, and how many there were. The floor, measured the
// same way in the same run, is a page with the trainer's style sheet and
// nothing else: the cost of opening a page at all.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';
import { pageURL, webDir } from '../../tests/page/harness.mjs';

const args = process.argv.slice(2);
const opt = (name, def) => {
  const i = args.indexOf(`--${name}`);
  return i >= 0 ? Number(args[i + 1]) : def;
};
const ROUNDS = opt('rounds', 5);
const SECONDS = opt('seconds', 8);

function observe() {
  globalThis.__longTasks = [];
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) globalThis.__longTasks.push({ start: e.startTime, duration: e.duration });
  }).observe({ type: 'longtask', buffered: true });
}

async function once(url) {
  const dir = mkdtempSync(join(tmpdir(), 'qprism-long-'));
  const context = await chromium.launchPersistentContext(dir, {
    executablePath: process.env.QPRISM_CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--allow-file-access-from-files'],
    viewport: { width: 1180, height: 780 },
    colorScheme: 'dark',
  });
  try {
    await context.addInitScript(observe);
    const page = context.pages()[0] ?? (await context.newPage());
    await page.goto(url);
    await page.waitForTimeout(SECONDS * 1000);
    return await page.evaluate(() => globalThis.__longTasks);
  } finally {
    await context.close();
    rmSync(dir, { recursive: true, force: true });
  }
}

function floorPage() {
  const dir = mkdtempSync(join(tmpdir(), 'qprism-floor-'));
  const html = `<!doctype html><meta charset="utf-8"><link rel="stylesheet" href="${pathToFileURL(join(webDir, 'style.css')).href}">`;
  writeFileSync(join(dir, 'index.html'), html);
  return { url: pathToFileURL(join(dir, 'index.html')).href, dir };
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? s[(s.length - 1) >> 1] : 0;
};

const floor = floorPage();
const rows = { page: [], floor: [] };
for (let r = 0; r < ROUNDS; r++) {
  for (const [name, url] of r % 2 ? [['floor', floor.url], ['page', pageURL]] : [['page', pageURL], ['floor', floor.url]]) {
    const tasks = await once(url);
    rows[name].push({
      first: tasks.length ? tasks[0].duration : 0,
      longest: tasks.reduce((m, t) => Math.max(m, t.duration), 0),
      count: tasks.length,
    });
  }
}
rmSync(floor.dir, { recursive: true, force: true });

console.log(`Long tasks (over 50 ms) in the first ${SECONDS} s, Chromium, ${ROUNDS} fresh profiles each, medians\n`);
console.log('| page | first long task ms | longest ms (worst run) | long tasks |');
console.log('|---|---|---|---|');
for (const [name, rs] of Object.entries(rows)) {
  const worst = Math.max(...rs.map((x) => x.longest));
  console.log(`| ${name} | ${median(rs.map((x) => x.first)).toFixed(0)} | ${median(rs.map((x) => x.longest)).toFixed(0)} (${worst.toFixed(0)}) | ${median(rs.map((x) => x.count))} |`);
}
const first = median(rows.page.map((x) => x.first));
console.log(`\nGoal: the page's first long task ≤ 50 ms: ${first <= 50 ? 'met' : 'MISSED'} (${first.toFixed(0)} ms; 0 means none)`);
