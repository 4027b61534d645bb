// The 4×4 stage drills' set-ups: each case's state written by the 4×4
// reduction search, as the scramble worker does it (tables from the shipped
// web/scramble/tables4.bin). Cases of every 4×4 stage of both methods, drawn
// from seeded random cubes; per set-up the processor time of the search
// (which other work on a shared machine does not inflate; wall clock beside
// it) and its turns. Goals: at most 60 turns, and a wait in the drill about
// as long as a 4×4 scramble's (bench/README.md).
//
//   node bench/scramble/drill-setups.mjs [--cases 24] [--seed 1]
import { readFileSync } from 'node:fs';
import { loadavg } from 'node:os';
import { caseFrom } from '../../web/practice/drills.js';
import { stagesFor } from '../../web/engine/solver.js';
import { randomScramble, seededRandom } from '../../web/model/sticker-cube.js';
import { loadTables4, prepare4, runUntil4 } from '../../web/search/four/random-state-4x4.js';
import { setup4Job } from '../../web/engine/setup-4x4.js';

const args = process.argv.slice(2);
const opt = (name, d) => (args.includes(name) ? Number(args[args.indexOf(name) + 1]) : d);
const n = opt('--cases', 24);
const random = seededRandom(opt('--seed', 1));

const cpu = () => {
  const u = process.cpuUsage();
  return (u.user + u.system) / 1000;
};
const t0 = cpu();
loadTables4(readFileSync(new URL('../../web/scramble/tables4.bin', import.meta.url)));
prepare4();
console.log(`tables ready: ${(cpu() - t0).toFixed(0)} ms of processor time · load average ${loadavg().map((x) => x.toFixed(2)).join(' ')}`);

const stages = ['beginner', 'speed'].flatMap((method) => stagesFor(4, method).map((_, si) => [method, si]));
const rows = [];
for (let i = 0; i < n; i++) {
  const [method, si] = stages[i % stages.length];
  let c = null;
  while (!c) c = caseFrom(4, method, si, randomScramble(4, random));
  const c0 = cpu();
  const w0 = performance.now();
  const setup = runUntil4(setup4Job(c.state)).value;
  rows.push({ ms: cpu() - c0, wall: performance.now() - w0, turns: setup.filter((m) => !/^[xyz]/.test(m)).length, before: c.setup.length });
  if (args.includes('--each')) console.log(method, si + 1, Math.round(rows.at(-1).ms), 'ms', rows.at(-1).turns, 'turns');
}
const sorted = (k) => rows.map((r) => r[k]).sort((a, b) => a - b);
const mean = (k) => rows.reduce((a, r) => a + r[k], 0) / rows.length;
const at = (k, q) => sorted(k)[Math.min(rows.length - 1, Math.floor(q * rows.length))];
console.log(`${rows.length} set-ups, processor time mean ${mean('ms').toFixed(0)} ms, median ${at('ms', 0.5).toFixed(0)}, p95 ${at('ms', 0.95).toFixed(0)}, max ${at('ms', 1).toFixed(0)} (wall mean ${mean('wall').toFixed(0)} ms)`);
console.log(`turns mean ${mean('turns').toFixed(1)}, max ${at('turns', 1)} (goal ≤ 60); the way the case came with: mean ${mean('before').toFixed(1)}, max ${at('before', 1)}`);
