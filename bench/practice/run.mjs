// Big practice histories, in two parts.
//
// 1. In node, what the timer view recomputes from a session's solves for one
//    solve added: the statistics table (sessionStats, which keeps the windows
//    a new solve leaves alone) and the chart's layout (chartModel), at each of
//    --sizes, against a floor measured in the same run: one pass that reads
//    every solve's time as it counts (effective) and adds them up, the least
//    any figure needs. Also the table made from scratch, as when a session is
//    opened. Goal: statistics and chart within 50 ms per solve added at
//    100,000, judged on the process's CPU time (which other work on a shared
//    machine does not inflate; the wall time is printed beside it). Each
//    figure is the median of --stat-rounds rounds, after as many to warm up.
//
// 2. In the real page (Debian's Chromium through playwright-core, the page
//    served as the page tests serve it):
//   - import of a file of --solves solves (default 100,000) into a fresh
//     profile: goal ≤ 2 s from choosing the file to the message;
//   - two floors of this machine, measured first: a key on an empty page
//     in the same browser up to its next frame (what a frame costs at all),
//     and a few solves in a short session of the timer (what the view costs
//     whatever the history), once the page's start-up work is done;
//   - the timer view at that size: each solve added (the key that stops the
//     clock, the view redrawn with its statistics, chart and list, up to
//     the next frame): goal ≤ 50 ms, median and worst; also +2 on the last
//     solve and undo, --rounds times each (median and worst); each figure
//     also as beyond the empty page's floor;
//   - reopening the page with that history (the store loading it);
//   - with --store N (e.g. 1000000): N solves written to the page's store in
//     batches and read back by a reopened page, to show the store holds them.
//   - with --profile: where the time of the solves at that size goes (the
//     engine's sampling profiler, self time by function, the top 15),
//     sampled only around the stopping key and the next frame (from just
//     before the key to the profiler's stop, so the background work that
//     resumes after the frame shows a little too).
//
// --moves N gives every solve of the imported history N timed turns.
// --stats-only or --page-only runs one part.
//
//   node bench/practice/run.mjs [--sizes 1000,100000,1000000] [--stat-rounds 9]
//        [--solves 100000] [--rounds 20] [--store 1000000] [--moves 60] [--profile] [--stats-only | --page-only]
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { openPage } from '../../tests/page/harness.mjs';
import { effective, sessionStats } from '../../web/practice/stats.js';
import { chartModel } from '../../web/practice/time-chart.js';

const args = process.argv.slice(2);
const opt = (name, dflt) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : dflt;
};
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const GOAL_MS = 50;
const GOAL_AT = 100000;
const sizes = String(opt('--sizes', '1000,100000,1000000')).split(',').map(Number);
const rounds = Number(opt('--stat-rounds', 9));

// A session as a cuber's looks: times round 12 s getting faster, some
// +2s, a DNF in fifty, now and then a very slow one.
function session(n) {
  let seed = 11;
  const rnd = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
  return Array.from({ length: n }, (_, i) => ({
    ms: Math.round(14000 - (4000 * i) / n + (rnd() - 0.5) * 5000 + (rnd() < 0.005 ? 90000 : 0)),
    penalty: rnd() < 0.02 ? 'DNF' : rnd() < 0.02 ? '+2' : '',
  }));
}

// { cpu, wall } in ms, medians of `rounds` after `rounds` to warm up.
function time(fn) {
  const cpu = [];
  const wall = [];
  for (let r = 0; r < 2 * rounds; r++) {
    const c0 = process.cpuUsage();
    const t0 = performance.now();
    fn();
    const c = process.cpuUsage(c0);
    if (r < rounds) continue;
    wall.push(performance.now() - t0);
    cpu.push((c.user + c.system) / 1000);
  }
  return { cpu: median(cpu), wall: median(wall) };
}

function statsCost() {
  const ms = (x) => x.toFixed(x < 10 ? 2 : 1).padStart(8);
  const both = (x) => `${ms(x.cpu)} ${ms(x.wall)}`;
  console.log(`practice statistics: CPU and wall ms, median of ${rounds} rounds per size, load ${loadavg().map((x) => x.toFixed(2)).join(' ')}`);
  console.log('                            stats from          stats for');
  console.log('   solves      floor          scratch          one added             chart        stats+chart  ratio to floor (CPU)');
  console.log(`${''.padStart(9)}${'  cpu     wall'.padStart(18).repeat(5)}`);
  let verdict = null;
  for (const n of sizes) {
    const solves = session(n);
    let sink = 0;
    const floor = time(() => {
      let sum = 0;
      for (const x of solves) {
        const t = effective(x);
        if (t !== Infinity) sum += t;
      }
      sink += sum;
    });
    const scratch = time(() => {
      sink += sessionStats([...solves]).count;
    });
    let st = sessionStats(solves);
    const stats = time(() => {
      solves.push({ ms: 9000 + (solves.length % 3000), penalty: '' });
      st = sessionStats(solves);
    });
    const chart = time(() => {
      sink += chartModel(st.times, st, 356, 110).times.length;
    });
    const sum = { cpu: stats.cpu + chart.cpu, wall: stats.wall + chart.wall };
    console.log(`${String(n).padStart(9)} ${[floor, scratch, stats, chart, sum].map(both).join(' ')}   ${(sum.cpu / Math.max(floor.cpu, 0.01)).toFixed(0)}×${sink ? '' : ' '}`);
    if (n === GOAL_AT) verdict = sum.cpu <= GOAL_MS;
  }
  console.log(`load after: ${loadavg().map((x) => x.toFixed(2)).join(' ')}`);
  if (verdict !== null) console.log(`goal: statistics and chart within ${GOAL_MS} ms per solve added at ${GOAL_AT}: ${verdict ? 'met' : 'MISSED'}`);
}

const SOLVES = Number(opt('--solves', 100_000));
const ROUNDS = Number(opt('--rounds', 20));
const STORE = Number(opt('--store', 0));
const PROFILE = args.includes('--profile');
const IMPORT_GOAL = 2000;
const SOLVE_GOAL = 50;

const max = (xs) => xs.reduce((a, b) => Math.max(a, b), 0);
const f = (x) => `${x.toFixed(1)} ms`;

// With --moves N every solve carries N timed turns, as one done on the
// on-screen cube or a smart cube does.
const MOVES = Number(opt('--moves', 0));
const TURNS = ['R', "U'", 'F2', 'L', "D'", 'B', "R'", 'U2', "F'", 'y'];
const timedTurns = (i, ms) => Array.from({ length: MOVES }, (_, k) => `${TURNS[(i + k) % TURNS.length]}@${Math.floor((k * ms) / MOVES)}`).join(' ');

function exportFile(n, id = 'bench') {
  const at = Date.UTC(2020, 0, 1);
  const solves = Array.from({ length: n }, (_, i) => ({
    ...(MOVES ? { moves: timedTurns(i, 8000 + ((i * 7919) % 9000)) } : {}),
    id: `b${i}`,
    ms: 8000 + ((i * 7919) % 9000),
    penalty: i % 97 === 0 ? '+2' : i % 211 === 0 ? 'DNF' : '',
    scramble: "R U R' U' F2 D L2 B' R2 U2 F' L D2 R' B2 U L' F",
    date: new Date(at + i * 30_000).toISOString(),
    comment: i % 50 === 0 ? 'a comment' : '',
  }));
  return JSON.stringify({ format: 'q-prism-practice', version: 2, exported: new Date(at).toISOString(), sessions: [{ id, puzzle: 3, name: 'Bench', created: new Date(at).toISOString(), solves }] });
}

const openTimer = (page) =>
  page.evaluate(() => {
    document.querySelector('[data-size="3"]').click();
    document.getElementById('practiceBtn').click();
    [...document.querySelectorAll('.ex')].find((b) => b.textContent.includes('Timer and sessions')).click();
  });

// One solve by synthetic keys on the pad; returns the time the stopping key
// took to handle, and to the next frame (the redraw painted). `around`
// (optional) runs before and after the stopping key's part.
const startClock = (page) =>
  page.evaluate(async () => {
    const pad = document.querySelector('.tv-pad');
    const key = (type) => pad.dispatchEvent(new KeyboardEvent(type, { key: ' ', code: 'Space', bubbles: true, cancelable: true }));
    const wait = (ms) => new Promise((r) => setTimeout(r, ms));
    key('keydown');
    await wait(400);
    key('keyup');
    await wait(30);
  });
const stopClock = (page, selector = '.tv-pad') =>
  page.evaluate(async (sel) => {
    const pad = document.querySelector(sel);
    const key = (type) => pad.dispatchEvent(new KeyboardEvent(type, { key: ' ', code: 'Space', bubbles: true, cancelable: true }));
    const t0 = performance.now();
    key('keydown');
    void document.body.offsetHeight;
    const handled = performance.now() - t0;
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    const frame = performance.now() - t0;
    key('keyup');
    return { handled, frame };
  }, selector);
async function oneSolve(page, around = null) {
  await startClock(page);
  if (around) await around.before();
  const r = await stopClock(page);
  if (around) await around.after();
  return r;
}

// The floor of a frame: the same key on an empty page of the same browser,
// whose listener only changes the digits it shows, up to the next frame.
async function emptyFloor(context, n) {
  const page = await context.newPage();
  await page.setContent('<!doctype html><title>floor</title><div class="tv-pad" tabindex="0">0.00</div>');
  await page.evaluate(() => {
    const pad = document.querySelector('.tv-pad');
    pad.addEventListener('keydown', () => (pad.textContent = (performance.now() / 1000).toFixed(2)));
  });
  const out = [];
  for (let i = 0; i < n; i++) {
    await page.waitForTimeout(100);
    out.push(await stopClock(page));
  }
  await page.close();
  return out;
}

// Waits until the page has no background work left: the last ten idle
// periods average 25 ms or more (while the scrambler's slices run they are
// a few ms; the timer's face, redrawn every 30 ms, caps them near 50 and 10
// in turn). Resolves to the time that took, at most `most` ms.
const settle = (page, most = 60_000) =>
  page.evaluate(
    (limit) =>
      new Promise((done) => {
        const t0 = performance.now();
        const last = [];
        const look = () =>
          requestIdleCallback((d) => {
            last.push(d.timeRemaining());
            if (last.length > 10) last.shift();
            const calm = last.length === 10 && last.reduce((a, b) => a + b, 0) / 10 >= 25;
            if (calm || performance.now() - t0 > limit) done(performance.now() - t0);
            else look();
          });
        look();
      }),
    most,
  );

const timed = (page, fn) =>
  page.evaluate(async (src) => {
    const t0 = performance.now();
    // eslint-disable-next-line no-new-func
    new Function(src)();
    void document.body.offsetHeight;
    const handled = performance.now() - t0;
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    return { handled, frame: performance.now() - t0 };
  }, fn);

async function pageCost() {
  const dir = mkdtempSync(join(tmpdir(), 'qprism-bench-practice-'));
  const profile = join(dir, 'profile');
  const report = [];
  const goal = (name, value, limit, floor = null) =>
    report.push(`${name.padEnd(48)} ${f(value).padStart(10)}${floor == null ? ''.padStart(20) : `  beyond ${f(value - floor).padStart(9)}`}   goal ≤ ${limit} ms   ${value <= limit ? 'met' : 'MISSED'}`);
  try {
    const file = join(dir, 'history.json');
    writeFileSync(file, exportFile(SOLVES));
    let { page, close } = await openPage({ profile });
    const floorEmpty = await emptyFloor(page.context(), Math.max(10, ROUNDS));
    const empty = median(floorEmpty.map((x) => x.frame));
    console.log(`a key on an empty page (floor): to next frame median ${f(empty)}, max ${f(max(floorEmpty.map((x) => x.frame)))}`);
    await openTimer(page);
    await page.waitForFunction(() => !/Opening/.test(document.getElementById('tvSession').textContent));
    console.log(`start-up work done (scrambles made ahead, solver rehearsed) after ${f(await settle(page))} more`);

    // The same solve in a short session, in the same run: what the machine
    // and the rest of the view cost, whatever the history.
    const small = [];
    for (let i = 0; i < Math.max(5, ROUNDS); i++) small.push(await oneSolve(page));
    const floor = median(small.map((x) => x.frame));
    console.log(`solve added in a short session (floor): handled median ${f(median(small.map((x) => x.handled)))}; to next frame median ${f(floor)}, max ${f(max(small.map((x) => x.frame)))}; the first solves ${small.slice(0, 3).map((x) => f(x.frame)).join(', ')}`);

    const t0 = performance.now();
    await page.setInputFiles('#tvImportFile', file);
    await page.waitForFunction(() => /Imported|Nothing/.test(document.getElementById('tvMsg').textContent), null, { timeout: 120_000, polling: 10 });
    const importMs = performance.now() - t0;
    console.log(await page.evaluate(() => document.getElementById('tvMsg').textContent));
    goal(`import of ${SOLVES} solves (file chosen → message)`, importMs, IMPORT_GOAL);

    await page.selectOption('#tvSession', { label: `Bench (${SOLVES})` });
    await page.waitForTimeout(500);
    // The profiler runs only from the stopping key to the next frame.
    const cdp = PROFILE ? await page.context().newCDPSession(page) : null;
    const self = new Map();
    let around = null;
    if (cdp) {
      await cdp.send('Profiler.enable');
      await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
      around = {
        before: () => cdp.send('Profiler.start'),
        async after() {
          const { profile: prof } = await cdp.send('Profiler.stop');
          const byId = new Map(prof.nodes.map((n) => [n.id, n]));
          prof.samples.forEach((id, i) => {
            const c = byId.get(id).callFrame;
            const name = `${c.functionName || '(anonymous)'} ${c.url.split('/').slice(-2).join('/')}:${c.lineNumber + 1}`;
            self.set(name, (self.get(name) ?? 0) + (prof.timeDeltas[i] ?? 0) / 1000);
          });
        },
      };
    }
    const solves = [];
    for (let i = 0; i < ROUNDS; i++) solves.push(await oneSolve(page, around));
    if (cdp) {
      // Self time per function, idle and the profiler's own start left out
      // ("(program)": the engine outside any script, the profiler among it).
      const top = [...self].filter(([k]) => !/^\(idle\)|^\(program\)/.test(k)).sort((a, b) => b[1] - a[1]).slice(0, 15);
      console.log(`profile of ${ROUNDS} solves at ${SOLVES}, stopping key to next frame (self time, ms per solve; the layout the bench forces shows as "(anonymous) :1"):`);
      for (const [k, v] of top) console.log(`  ${(v / ROUNDS).toFixed(2).padStart(8)}  ${k}`);
    }
    const frames = solves.map((x) => x.frame);
    console.log(`solve added at ${SOLVES}, each to next frame: ${frames.map((x) => x.toFixed(0)).join(' ')} ms`);
    console.log(`solve added at ${SOLVES}: handled median ${f(median(solves.map((x) => x.handled)))}, max ${f(max(solves.map((x) => x.handled)))}; to next frame median ${f(median(frames))}, max ${f(max(frames))}`);
    goal(`solve added at ${SOLVES} (to next frame, median)`, median(frames), SOLVE_GOAL, empty);
    goal(`solve added at ${SOLVES} (to next frame, worst of ${ROUNDS})`, max(frames), SOLVE_GOAL, empty);
    goal('solve added in a short session (median)', floor, SOLVE_GOAL, empty);
    report.push(`  (the history adds ${f(median(frames) - floor)} to the short session's median)`);
    // +2 given and taken back on the newest solve, then each undone.
    const plus = [];
    for (let i = 0; i < ROUNDS; i++) plus.push((await timed(page, "document.querySelector('[aria-label^=\"+2 for solve\"]').click()")).frame);
    goal(`+2 on the newest solve (median of ${ROUNDS})`, median(plus), SOLVE_GOAL, empty);
    goal(`+2 on the newest solve (worst of ${ROUNDS})`, max(plus), SOLVE_GOAL, empty);
    const undo = [];
    for (let i = 0; i < ROUNDS; i++) undo.push((await timed(page, "document.getElementById('tvUndo').click()")).frame);
    console.log(`+2 each: ${plus.map((x) => x.toFixed(0)).join(' ')} ms; undo each: ${undo.map((x) => x.toFixed(0)).join(' ')} ms`);
    goal(`undo (median of ${ROUNDS})`, median(undo), SOLVE_GOAL, empty);
    goal(`undo (worst of ${ROUNDS})`, max(undo), SOLVE_GOAL, empty);
    report.push(`  (beyond: less the empty page's key to next frame, ${f(empty)}, measured in this run)`);
    await page.waitForTimeout(500);
    await close();

    ({ page, close } = await openPage({ profile }));
    const r0 = performance.now();
    await openTimer(page);
    await page.waitForFunction((n) => document.getElementById('tvSession').textContent.includes(`(${n})`), SOLVES + ROUNDS, { timeout: 120_000, polling: 10 });
    console.log(`reopened: the ${SOLVES + ROUNDS} solves loaded and shown in ${f(performance.now() - r0)}`);
    await close();

    if (STORE) {
      // Writes straight into the page's store in batches of 100,000, then has
      // a fresh page load them all.
      const p2 = join(dir, 'profile-store');
      ({ page, close } = await openPage({ profile: p2 }));
      await openTimer(page);
      await page.waitForFunction(() => !/Opening/.test(document.getElementById('tvSession').textContent));
      const w0 = performance.now();
      for (let done = 0; done < STORE; done += 100_000) {
        const n = Math.min(100_000, STORE - done);
        writeFileSync(file, exportFile(n, `part${done}`));
        await page.evaluate(() => (document.getElementById('tvMsg').textContent = ''));
        await page.setInputFiles('#tvImportFile', file);
        await page.waitForFunction(() => /Imported|Nothing/.test(document.getElementById('tvMsg').textContent), null, { timeout: 300_000, polling: 50 });
      }
      console.log(`${STORE} solves imported in ${f(performance.now() - w0)}`);
      await close();
      ({ page, close } = await openPage({ profile: p2 }));
      const l0 = performance.now();
      await openTimer(page);
      await page.waitForFunction(() => !/Opening/.test(document.getElementById('tvSession').textContent), null, { timeout: 600_000, polling: 50 });
      const total = await page.evaluate(() => [...document.querySelectorAll('#tvSession option')].reduce((a, o) => a + Number(/\((\d+)\)$/.exec(o.textContent)?.[1] ?? 0), 0));
      console.log(`reopened with ${total} solves stored (want ${STORE}): loaded in ${f(performance.now() - l0)}, page memory ${(await page.evaluate(() => performance.memory?.usedJSHeapSize ?? 0)) >> 20} MB`);
      report.push(`store holds ${STORE}: ${total === STORE ? 'yes' : `NO (${total})`}`);
      await close();
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
  console.log(report.join('\n'));
  console.log(`load average ${loadavg().map((x) => x.toFixed(2)).join(' ')}`);
}

if (!args.includes('--page-only')) statsCost();
if (!args.includes('--stats-only')) await pageCost();
