// The cost of one solve added to a long session, for what the timer view
// recomputes from the session's solves: the statistics table (sessionStats)
// and the chart's layout (chartModel), at each session size, against a
// floor measured in the same run: one pass that reads every solve's time as
// it counts (effective) and adds them up, the least any figure needs.
// The goal: statistics and chart within 50 ms per solve added at 100,000.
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
const rounds = Number(opt('--rounds', 7));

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
function time(fn) {
  const out = [];
  for (let r = 0; r < rounds; r++) {
    const t0 = performance.now();
    fn();
    out.push(performance.now() - t0);
  }
  return median(out);
}

const ms = (x) => x.toFixed(x < 10 ? 2 : 1).padStart(8);
console.log(`practice statistics: median of ${rounds} rounds per size, load ${loadavg().map((x) => x.toFixed(2)).join(' ')}`);
console.log('   solves     floor     stats     chart   stats+chart  ratio to floor');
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
  let st = null;
  const stats = time(() => {
    st = sessionStats(solves);
  });
  const times = solves.map(effective);
  const chart = time(() => {
    sink += chartModel(times, st, 356, 124).times.length;
  });
  const both = stats + chart;
  console.log(`${String(n).padStart(9)} ${ms(floor)} ${ms(stats)} ${ms(chart)} ${ms(both)}      ${(both / Math.max(floor, 0.01)).toFixed(0)}×${sink ? '' : ' '}`);
  if (n === GOAL_AT) verdict = both <= GOAL_MS;
}
console.log(`load after: ${loadavg().map((x) => x.toFixed(2)).join(' ')}`);
if (verdict !== null) console.log(`goal: statistics and chart within ${GOAL_MS} ms per solve added at ${GOAL_AT}: ${verdict ? 'met' : 'MISSED'}`);
