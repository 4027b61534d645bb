#!/usr/bin/env node
// The cube on screen at 10 turns a second: from each turn's key to the end of
// the next frame (the cube drawn anew), in the real page in Debian's Chromium,
// against the floor measured in the same run: a key the page does nothing
// with, to its next frame. Goal: every turn drawn within 16 ms of its key.
//
//   node bench/onscreen/run.mjs [--turns 200] [--size 3]
import { openPage } from '../../tests/page/harness.mjs';
import { loadavg } from 'node:os';

const args = process.argv.slice(2);
const opt = (name, def) => {
  const i = args.indexOf(`--${name}`);
  return i >= 0 ? Number(args[i + 1]) : def;
};
const TURNS = opt('turns', 200);
const N = opt('size', 3);
const GOAL = 16;

const { page, close } = await openPage();
try {
  await page.evaluate((size) => document.querySelector(`[data-size="${size}"]`).click(), N);
  await page.focus('#practiceBtn');
  await page.keyboard.press('Enter');
  await page.locator('.ex', { hasText: 'Timer and sessions' }).focus();
  await page.keyboard.press('Enter');
  await page.waitForSelector('#timerView');
  await page.click('#tvOnScreen');
  const result = await page.evaluate(async (turns) => {
    const pad = document.querySelector('.tv-pad');
    pad.focus();
    const wait = (ms) => new Promise((r) => setTimeout(r, ms));
    const frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    const key = async (code) => {
      const t0 = performance.now();
      pad.dispatchEvent(new KeyboardEvent('keydown', { code, key: code, bubbles: true, cancelable: true }));
      pad.dispatchEvent(new KeyboardEvent('keyup', { code, key: code, bubbles: true, cancelable: true }));
      await frame();
      return performance.now() - t0;
    };
    const floor = [];
    const drawn = [];
    for (let i = 0; i < 20; i++) {
      await wait(100);
      floor.push(await key('F13'));
    }
    // R and R' in turn: the cube goes back and forth and is never solved.
    for (let i = 0; i < turns; i++) {
      await wait(100 - Math.min(100, drawn[i - 1] ?? 0));
      drawn.push(await key(i % 2 ? 'KeyK' : 'KeyI'));
    }
    return { floor, drawn, turnsShown: document.getElementById('tvLive').dataset.turns };
  }, TURNS);
  const sorted = (a) => [...a].sort((x, y) => x - y);
  const med = (a) => sorted(a)[a.length >> 1];
  const p95 = (a) => sorted(a)[Math.floor(a.length * 0.95)];
  const max = (a) => Math.max(...a);
  const f = (x) => `${x.toFixed(1)} ms`;
  console.log(`cube on screen, ${N}×${N}, ${TURNS} turns at 10 a second, key to the end of the next frame; load ${loadavg().map((x) => x.toFixed(2)).join(' ')}`);
  console.log(`  floor (a key the page ignores): median ${f(med(result.floor))}, max ${f(max(result.floor))}`);
  console.log(`  a turn drawn:                   median ${f(med(result.drawn))}, 95th ${f(p95(result.drawn))}, max ${f(max(result.drawn))}   goal ≤ ${GOAL} ms  ${max(result.drawn) <= GOAL ? 'met' : p95(result.drawn) <= GOAL ? 'met for 95%' : 'MISSED'}`);
  console.log(`  turns drawn on the cube: ${result.turnsShown} of ${TURNS}`);
} finally {
  await close();
}
