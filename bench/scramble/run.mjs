// Scramble times per size, cold (a fresh process: tables built, then the
// first scramble) and warm (tables built), against a floor measured in the
// same run: the plain random-move generator of cube.js (randomScramble).
// The goal is a random-state scramble in at most 150 ms warm.
//
//   node bench/scramble/run.mjs [--warm 200] [--cold 5] [--peers 100 --peer-rounds 3] [--four 3 --four-cap 120 --four-build --no-peers]
//
// --peers n: the 2×2 and 3×3 side by side with two peer scramblers (the
// most used web timer's and a peer library's, development dependencies of
// this benchmark only): in fresh processes the first scramble and n more
// each after, processor time beside wall clock, the turns and the memory,
// against the goals (3×3: first ≤ 100 ms, each ≤ 3 ms, mean ≤ 20.3 turns,
// never over 21; 2×2: never under 11 turns).
//
// --four n: also the 4×4 random-state scrambles the page's worker makes
// (web/search/four/random-state-4x4.js): three fresh processes time the first
// scramble after start (reading the shipped tables, web/scramble/tables4.bin,
// making the rest, and the search; --four-build: building them all instead),
// then n scrambles in one process each after, their lengths and the memory;
// the two peer scramblers (development dependencies) the same way in the same
// run (--no-peers: without them); all side by side against the goals (mean
// ≤ 44.5 turns, none over 47, each after ≤ 100 ms mean and ≤ 300 ms p95 of
// processor time, the first ≤ 0.8 s, ≤ 60 MiB). Each process is given
// --four-cap seconds.
//
// Also reports the longest single piece of work between two pauses (what the
// page's background slices are made of), the scramble lengths, and the memory
// the 3×3 tables take.
import { execFileSync } from 'node:child_process';
import { loadavg } from 'node:os';
import { fileURLToPath } from 'node:url';

const GOAL_MS = 150;
const args = process.argv.slice(2);
const opt = (name, dflt) => {
  const i = args.indexOf(name);
  return i >= 0 ? Number(args[i + 1]) : dflt;
};

// The scramblers and what they are compared with, loaded on demand so that a cold child times
// the load.
async function load() {
  const modules = {
    cube: await import('../../web/model/sticker-cube.js'),
    scramble: await import('../../web/scramble/scrambler.js'),
    scramble2: await import('../../web/search/tables-2x2.js'),
    tables3: await import('../../web/search/tables-3x3.js'),
    scramble3: await import('../../web/search/random-state-3x3.js'),
  };
  return (name) => modules[name];
}

const now = () => performance.now();
const ms = (x) => x.toFixed(x < 10 ? 2 : 1).padStart(7);

// --- One cold measurement, in a child process -----------------------------------
if (args[0] === '--cold-child') {
  const N = Number(args[1]);
  const use = await load();
  const t0 = now();
  const c0 = process.cpuUsage();
  const memBefore = process.memoryUsage().arrayBuffers;
  if (N === 0) {
    use('cube').randomScramble(3);
  } else {
    use('scramble').makeScramble(N);
  }
  const t = now() - t0;
  const c = process.cpuUsage(c0);
  const mem = process.memoryUsage().arrayBuffers - memBefore;
  process.stdout.write(JSON.stringify({ t, cpu: (c.user + c.system) / 1000, mem }));
  process.exit(0);
}

// --- Side by side with peer scramblers, in child processes ------------------------
// `--peer-child <who> <N> <n>`: a fresh process makes one scramble (the
// first: loading, tables and search) and then n more, each timed on the
// wall clock and in processor time (every thread of the process, so a
// peer's own workers count). `who`: ours, cstimer (the most used web
// timer's scrambler) or cubing (the peer library); both peers are
// development dependencies of this benchmark and never ship.
if (args[0] === '--peer-child') {
  const [who, N, n] = [args[1], Number(args[2]), Number(args[3])];
  const cpu = () => {
    const c = process.cpuUsage();
    return (c.user + c.system) / 1000;
  };
  const rss0 = process.memoryUsage().rss;
  const t0 = now();
  const c0 = cpu();
  let make;
  if (who === 'ours') {
    const { makeScramble } = await import('../../web/scramble/scrambler.js');
    // As the page does: the pruning tables read from the shipped file.
    const { readFileSync } = await import('node:fs');
    const { loadTables3 } = await import('../../web/search/tables-3x3.js');
    loadTables3(readFileSync(new URL('../../web/scramble/tables3.bin', import.meta.url)));
    make = () => makeScramble(N).moves;
  } else if (who === 'cstimer') {
    const { createRequire } = await import('node:module');
    const cstimer = createRequire(import.meta.url)('cstimer_module');
    make = () => cstimer.getScramble({ 2: '222so', 3: '333' }[N]).trim().split(/\s+/);
  } else {
    const { randomScrambleForEvent } = await import('cubing/scramble');
    make = async () => (await randomScrambleForEvent({ 2: '222', 3: '333' }[N])).toString().trim().split(/\s+/);
  }
  const first = await make();
  const out = { first: now() - t0, firstCpu: cpu() - c0, turns: [first.length], each: [] };
  // Ours builds the tables that make the 3×3 quicker in the page's idle
  // time once its first scrambles are in hand: by the time a cuber asks for
  // the next, they are there.
  if (who === 'ours' && N === 3) (await import('../../web/search/tables-3x3.js')).prepareMore3();
  for (let i = 0; i < n; i++) {
    const t1 = now();
    const c1 = cpu();
    const moves = await make();
    out.each.push({ t: now() - t1, cpu: cpu() - c1 });
    out.turns.push(moves.length);
  }
  out.rssMiB = (process.memoryUsage().rss - rss0) / 2 ** 20;
  process.stdout.write(JSON.stringify(out));
  process.exit(0);
}

function peers(n, rounds) {
  const self = fileURLToPath(import.meta.url);
  const goals = { 2: null, 3: { first: 100, each: 3, mean: 20.3, max: 21 } };
  console.log(`\nSide by side (${rounds} fresh processes each: the first scramble, then ${n} more) · load average ${loadavg().map((x) => x.toFixed(2)).join(' ')}`);
  console.log('size  scrambler   first wall   first cpu   each wall   each cpu (mean, p95)   turns mean (min–max)   resident');
  for (const N of [2, 3]) {
    const seen = {};
    for (const who of ['ours', 'cstimer', 'cubing']) {
      const runs = [];
      for (let r = 0; r < rounds; r++) {
        try {
          runs.push(JSON.parse(execFileSync(process.execPath, [self, '--peer-child', who, String(N), String(n)], { encoding: 'utf8', timeout: 300000, stdio: ['ignore', 'pipe', 'ignore'] })));
        } catch (e) {
          console.log(`${N}×${N}   ${who.padEnd(10)} failed: ${String(e.message).split('\n')[0]}`);
          break;
        }
      }
      if (!runs.length) continue;
      const mean = (xs) => xs.reduce((a, b) => a + b, 0) / xs.length;
      const each = runs.flatMap((r) => r.each);
      const turns = runs.flatMap((r) => r.turns);
      const row = {
        first: mean(runs.map((r) => r.first)),
        firstCpu: mean(runs.map((r) => r.firstCpu)),
        each: mean(each.map((x) => x.t)),
        eachCpu: mean(each.map((x) => x.cpu)),
        eachCpuP95: stats(each.map((x) => x.cpu)).p95,
        mean: mean(turns),
        min: Math.min(...turns),
        max: Math.max(...turns),
        rss: mean(runs.map((r) => r.rssMiB)),
      };
      seen[who] = row;
      console.log(
        `${N}×${N}   ${who.padEnd(10)} ${ms(row.first)}     ${ms(row.firstCpu)}   ${ms(row.each)}   ${ms(row.eachCpu)} ${ms(row.eachCpuP95)}          ${row.mean.toFixed(2).padStart(5)} (${row.min}–${row.max})          ${row.rss.toFixed(1).padStart(5)} MiB`,
      );
    }
    const g = goals[N];
    const o = seen.ours;
    if (g && o) {
      const v = (ok) => (ok ? 'met' : 'MISSED');
      console.log(`      goals: first ≤ ${g.first} ms cpu ${v(o.firstCpu <= g.first)}, each ≤ ${g.each} ms cpu mean ${v(o.eachCpu <= g.each)}, mean ≤ ${g.mean} turns ${v(o.mean <= g.mean)}, at most ${g.max} ${v(o.max <= g.max)}`);
    }
    if (N === 2 && o) console.log(`      goal: every 2×2 scramble 11 turns or more ${o.min >= 11 ? 'met' : 'MISSED'}`);
  }
}

// --- The 4×4 random-state scrambles, in child processes ---------------------------
// The page's worker builds the tables and then makes scrambles one after
// another; a child does the same: `--four-child <n> <seed>` builds the tables,
// makes n scrambles and reports each one's time and length, and the memory
// the tables take.
if (args[0] === '--four-child') {
  const { loadTables4, prepare4, scramble4 } = await import('../../web/search/four/random-state-4x4.js');
  const { readFileSync } = await import('node:fs');
  const { seededRandom } = await import('../../web/model/sticker-cube.js');
  const rnd = seededRandom(Number(args[2]));
  const cpu = (c0) => {
    const c = process.cpuUsage(c0);
    return (c.user + c.system) / 1000;
  };
  const m0 = process.memoryUsage();
  const t0 = now();
  const c0 = process.cpuUsage();
  if (args[3] !== 'build') loadTables4(readFileSync(new URL('../../web/scramble/tables4.bin', import.meta.url)));
  prepare4();
  const out = { build: now() - t0, buildCpu: cpu(c0), scrambles: [] };
  const m1 = process.memoryUsage();
  Object.assign(out, { tablesMiB: (m1.arrayBuffers - m0.arrayBuffers) / 2 ** 20, rssMiB: (m1.rss - m0.rss) / 2 ** 20 });
  for (let i = 0; i < Number(args[1]); i++) {
    const t1 = now();
    const c1 = process.cpuUsage();
    const { moves } = scramble4(rnd);
    out.scrambles.push({ t: now() - t1, cpu: cpu(c1), turns: moves.length });
  }
  out.peakRssMiB = (process.memoryUsage().rss - m0.rss) / 2 ** 20;
  process.stdout.write(JSON.stringify(out));
  process.exit(0);
}

// --- The peers' 4×4 random-state scramblers, each in a child process ---------------
// Development dependencies of this benchmark only (package.json), never shipped:
// cstimer_module (the most used web timer's scramblers) and cubing (a library whose
// 4×4 scrambler follows the official competition scrambler's design). `--four-peer-child
// <peer> <n>` times the first scramble after loading the peer, then n more, each on
// processor time (every thread of the process: cubing searches in a worker thread).
const MARK = '@four ';
const PEERS = {
  cstimer_module: async () => {
    const { createRequire } = await import('node:module');
    const cs = createRequire(import.meta.url)('cstimer_module');
    cs.setSeed('20261217');
    return () => cs.getScramble('444wca');
  },
  cubing: async () => {
    const { randomScrambleForEvent } = await import('cubing/scramble');
    return async () => (await randomScrambleForEvent('444')).toString();
  },
};
if (args[0] === '--four-peer-child') {
  const cpu = (c0) => {
    const c = process.cpuUsage(c0);
    return (c.user + c.system) / 1000;
  };
  const write = process.stdout.write.bind(process.stdout);
  console.log = console.info = console.debug = () => {};
  const m0 = process.memoryUsage().rss;
  const t0 = now();
  const c0 = process.cpuUsage();
  const make = await PEERS[args[1]]();
  const first = await make();
  const out = { first: now() - t0, firstCpu: cpu(c0), firstTurns: first.trim().split(/\s+/).length, scrambles: [] };
  for (let i = 0; i < Number(args[2]); i++) {
    const t1 = now();
    const c1 = process.cpuUsage();
    const moves = (await make()).trim().split(/\s+/);
    out.scrambles.push({ t: now() - t1, cpu: cpu(c1), turns: moves.length });
  }
  out.peakRssMiB = (process.memoryUsage().rss - m0) / 2 ** 20;
  // cubing's worker reports each search on the console, after ours at times:
  // the parent reads the marked line.
  write(`\n${MARK}${JSON.stringify(out)}\n`);
  process.exit(0);
}

// The goals: mean at most 44.5 turns and none over 47; each after at most
// 100 ms mean and 300 ms p95 of processor time; the first within 0.8 s of
// start; at most 60 MiB more resident. Three fresh processes time the first;
// one long run the rest; the peers the same way, in the same run.
const GOAL4 = { mean: 44.5, max: 47, cpuMean: 100, cpuP95: 300, first: 800, mib: 60 };
function four(n, capS) {
  const self = fileURLToPath(import.meta.url);
  // A peer's worker writes its own timings to the console: they are left out.
  const child = (argv) => {
    try {
      const quiet = argv[0] === '--four-peer-child' ? { stdio: ['ignore', 'pipe', 'ignore'] } : {};
      const text = execFileSync(process.execPath, [self, ...argv], { encoding: 'utf8', timeout: capS * 1000, ...quiet });
      const line = text.split('\n').find((l) => l.startsWith(MARK));
      return JSON.parse(line ? line.slice(MARK.length) : text);
    } catch {
      return null;
    }
  };
  const run = (count, seed) => child(['--four-child', String(count), String(seed), args.includes('--four-build') ? 'build' : 'file']);
  console.log(`\n4×4 random state (the page's worker, tables ${args.includes('--four-build') ? 'built' : 'from the shipped file'}) · load average ${loadavg().map((x) => x.toFixed(2)).join(' ')}`);
  const firsts = [];
  for (let i = 0; i < 3; i++) {
    const r = run(1, 4000 + i);
    if (!r) {
      console.log(`  first scramble: not made within ${capS} s`);
      return;
    }
    firsts.push(r);
  }
  const first = firsts.map((r) => r.build + r.scrambles[0].t);
  const firstCpu = firsts.map((r) => r.buildCpu + r.scrambles[0].cpu);
  const mean = (xs) => xs.reduce((a, b) => a + b, 0) / xs.length;
  // One more than n: the run's first scramble is a first scramble (it
  // builds the 3×3 search's tables), timed above, not one of those after.
  const r = run(n + 1, 20261217);
  if (!r) {
    console.log(`  ${n} scrambles: not made within ${capS} s`);
    return;
  }
  r.scrambles.shift();
  const t = stats(r.scrambles.map((x) => x.t));
  // On a shared machine the wall clock shows the queue: processor time shows the work.
  const c = stats(r.scrambles.map((x) => x.cpu));
  const turns = r.scrambles.map((x) => x.turns);
  console.log(`  tables: ${ms(mean(firsts.map((x) => x.build)))} ms to build (${ms(mean(firsts.map((x) => x.buildCpu)))} ms cpu), ${r.tablesMiB.toFixed(1)} MiB of typed arrays`);
  console.log(`  first scramble after start: ${ms(mean(first))} ms mean, ${ms(Math.max(...first))} ms max (${ms(mean(firstCpu))} ms cpu mean, ${ms(Math.max(...firstCpu))} max)`);
  console.log(`  each after (${n}): ${ms(t.mean)} ms mean, ${ms(t.median)} median, ${ms(t.p95)} p95, ${ms(t.max)} max (cpu ${ms(c.mean)} mean, ${ms(c.p95)} p95, ${ms(c.max)} max)`);
  console.log(`  turns: ${hist(turns)}`);
  const rows = [{ name: 'Q-Prism', turns, cpu: c, firstCpu: mean(firstCpu), mib: r.peakRssMiB }];
  for (const peer of args.includes('--no-peers') ? [] : Object.keys(PEERS)) {
    const fp = [1, 2, 3].map(() => child(['--four-peer-child', peer, '0']));
    const p = child(['--four-peer-child', peer, String(n)]);
    if (!p || fp.includes(null)) {
      console.log(`  ${peer}: failed (is it installed? npm ci) or did not finish within ${capS} s`);
      continue;
    }
    rows.push({ name: peer, turns: p.scrambles.map((x) => x.turns), cpu: stats(p.scrambles.map((x) => x.cpu)), firstCpu: mean(fp.map((x) => x.firstCpu)), mib: p.peakRssMiB });
  }
  const v = (ok) => (ok ? 'met' : 'MISSED');
  console.log(`\n  side by side (${n} scrambles each after the first; processor time in ms; memory: MiB more resident after them)`);
  console.log('  scrambler        turns mean (min–max)   each after: mean     p95      max    first    memory');
  for (const x of rows) {
    const tl = `${mean(x.turns).toFixed(1)} (${Math.min(...x.turns)}–${Math.max(...x.turns)})`.padEnd(20);
    console.log(`  ${x.name.padEnd(16)} ${tl}               ${ms(x.cpu.mean)}  ${ms(x.cpu.p95)}  ${ms(x.cpu.max)}  ${ms(x.firstCpu)}   ${x.mib.toFixed(1).padStart(6)}`);
  }
  const q = rows[0];
  console.log(
    `  goals (Q-Prism): turns mean ≤ ${GOAL4.mean} ${v(mean(q.turns) <= GOAL4.mean)}, max ≤ ${GOAL4.max} ${v(Math.max(...q.turns) <= GOAL4.max)}; ` +
      `each after ≤ ${GOAL4.cpuMean} ms mean ${v(q.cpu.mean <= GOAL4.cpuMean)}, ≤ ${GOAL4.cpuP95} ms p95 ${v(q.cpu.p95 <= GOAL4.cpuP95)}; ` +
      `first ≤ ${GOAL4.first} ms ${v(q.firstCpu <= GOAL4.first)}; memory ≤ ${GOAL4.mib} MiB ${v(q.mib <= GOAL4.mib)}`,
  );
}

const use = await load();
const { randomScramble, seededRandom } = use('cube');
const { makeScramble } = use('scramble');
const { prepare2 } = use('scramble2');
const { prepare3 } = use('tables3');
const { scramble3Job } = use('scramble3');

function stats(xs) {
  const s = xs.slice().sort((a, b) => a - b);
  const q = (p) => s[Math.min(s.length - 1, Math.floor(p * s.length))];
  return { mean: s.reduce((a, b) => a + b, 0) / s.length, median: q(0.5), p95: q(0.95), max: s[s.length - 1] };
}

// Wall time per call, and the process's processor time over the batch: on a
// shared machine the second shows the work when the first shows the queue.
function timeMany(n, fn) {
  const times = [];
  const out = [];
  const c0 = process.cpuUsage();
  for (let i = 0; i < n; i++) {
    const t0 = now();
    out.push(fn(i));
    times.push(now() - t0);
  }
  const c = process.cpuUsage(c0);
  return { times, out, cpuMean: (c.user + c.system) / 1000 / n };
}

function cold(N, rounds) {
  const self = fileURLToPath(import.meta.url);
  const runs = [];
  for (let i = 0; i < rounds; i++) runs.push(JSON.parse(execFileSync(process.execPath, [self, '--cold-child', String(N)], { encoding: 'utf8' })));
  return { t: stats(runs.map((r) => r.t)), cpu: stats(runs.map((r) => r.cpu)), mem: Math.max(...runs.map((r) => r.mem)) };
}

const warmN = opt('--warm', 200);
const coldN = opt('--cold', 5);
const rnd = seededRandom(20261216);

console.log(`Scramble benchmark · node ${process.version} · load average ${loadavg().map((x) => x.toFixed(2)).join(' ')}`);
console.log(`warm: ${warmN} scrambles per size after one to warm up; cold: ${coldN} fresh processes per size\n`);

// The longest stretch of work between two pauses while the tables build and
// while one scramble is searched: the page runs these between frames.
function longestPiece(prepare) {
  let longest = 0;
  let t = now();
  const t0 = t;
  const c0 = process.cpuUsage();
  while (!prepare(0)) {
    const u = now();
    longest = Math.max(longest, u - t);
    t = u;
  }
  const c = process.cpuUsage(c0);
  return { longest, total: now() - t0, cpu: (c.user + c.system) / 1000 };
}
const build2 = longestPiece(prepare2);
const memBefore = process.memoryUsage().arrayBuffers;
const build3 = longestPiece(prepare3);
const tablesMiB = (process.memoryUsage().arrayBuffers - memBefore) / 2 ** 20;
let searchPiece = 0;
for (let i = 0; i < 50; i++) {
  const job = scramble3Job(rnd);
  let t = now();
  for (;;) {
    const r = job.next();
    const u = now();
    searchPiece = Math.max(searchPiece, u - t);
    t = u;
    if (r.done) break;
  }
}

const rows = [];
const lengths = {};
for (const N of [2, 3, 4]) {
  const floor = timeMany(warmN, () => randomScramble(N, rnd));
  makeScramble(N, rnd);
  const warm = timeMany(warmN, () => makeScramble(N, rnd));
  lengths[N] = warm.out.map((s) => s.moves.length);
  rows.push({ N, kind: warm.out[0].kind, floor: stats(floor.times), warm: stats(warm.times), cpu: warm.cpuMean, floorCpu: floor.cpuMean, cold: cold(N, coldN) });
}
const floorCold = cold(0, coldN);

console.log('size  scramble      floor mean   warm mean  median     p95     max   warm cpu  (floor cpu)  cold mean  cold cpu  (floor cold)   warm ≤ 150 ms');
for (const r of rows) {
  const kind = r.kind === 'state' ? 'random state' : 'random turns';
  const v = (x) => (x <= GOAL_MS ? 'met' : 'MISSED');
  const verdict = r.kind !== 'state' ? 'n/a (random turns)' : `mean ${v(r.warm.mean)}, p95 ${v(r.warm.p95)}, cpu ${v(r.cpu)}`;
  console.log(
    `${r.N}×${r.N}   ${kind}  ${ms(r.floor.mean)}     ${ms(r.warm.mean)} ${ms(r.warm.median)} ${ms(r.warm.p95)} ${ms(r.warm.max)}   ${ms(r.cpu)}  ${ms(r.floorCpu)}    ${ms(r.cold.t.mean)}  ${ms(r.cold.cpu.mean)}   ${ms(floorCold.t.mean)}     ${verdict}`,
  );
}
console.log('\n(all times in ms, wall clock but "cpu": processor time per scramble over the batch; the verdict reads wall mean, wall p95 and cpu mean; warm/floor ratios: ' + rows.map((r) => `${r.N}×${r.N} ${(r.warm.mean / r.floor.mean).toFixed(0)}×`).join(', ') + ')');

const hist = (xs) => {
  const h = {};
  for (const x of xs) h[x] = (h[x] || 0) + 1;
  return Object.entries(h).map(([k, v]) => `${k}:${v}`).join(' ');
};
console.log(`\nlengths 2×2: ${hist(lengths[2])}`);
console.log(`lengths 3×3 (two-phase): ${hist(lengths[3])}, mean ${(lengths[3].reduce((a, b) => a + b) / lengths[3].length).toFixed(2)}`);
console.log(`lengths 4×4: ${hist(lengths[4])}`);
console.log(`\n2×2 tables: ${ms(build2.total)} ms to build (${ms(build2.cpu)} ms cpu), longest piece ${ms(build2.longest)} ms`);
console.log(`3×3 tables: ${ms(build3.total)} ms to build (${ms(build3.cpu)} ms cpu), longest piece ${ms(build3.longest)} ms, ${tablesMiB.toFixed(1)} MiB`);
console.log(`3×3 search: longest piece between pauses ${ms(searchPiece)} ms (50 scrambles)`);
console.log(`cold 3×3 in a fresh process: ${ms(rows[1].cold.t.mean)} ms mean, ${(rows[1].cold.mem / 2 ** 20).toFixed(1)} MiB of typed arrays`);
if (opt('--peers', 0) > 0) peers(opt('--peers', 0), opt('--peer-rounds', 3));
if (opt('--four', 0) > 0) four(opt('--four', 0), opt('--four-cap', 120));
