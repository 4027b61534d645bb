// The cost of one solve added to a long session, for what the timer view
// recomputes from the session's solves: the statistics table (sessionStats,
// which keeps the windows a new solve leaves alone) and the chart's layout
// (chartModel), at each session size, against a floor measured in the same
// run: one pass that reads every solve's time as it counts (effective) and
// adds them up, the least any figure needs. Also the table made from
// scratch, as when a session is opened. The goal: statistics and chart
// within 50 ms per solve added at 100,000, judged on the process's CPU time
// (which other work on a shared machine does not inflate; the wall time is
// printed beside it). Each figure is the median of its rounds, after as
// many rounds again to warm up.
//
//   node bench/practice/run.mjs [--sizes 1000,100000,1000000] [--rounds 7]
import { loadavg } from 'node:os';
import { effective, sessionStats } from '../../web/practice/stats.js';
import { chartModel } from '../../web/practice/time-chart.js';

const GOAL_MS = 50;
const GOAL_AT = 100000;
const args = process.argv.slice(2);
const opt = (name, dflt) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : dflt;
};
const sizes = String(opt('--sizes', '1000,100000,1000000')).split(',').map(Number);
const rounds = Number(opt('--rounds', 9));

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

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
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
