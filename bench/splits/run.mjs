#!/usr/bin/env node
// How long finding a solve's splits takes, beside the floor any split finder
// pays: playing the solve's moves on the cube once.
//
//   node bench/splits/run.mjs [--solves 50] [--seed 7]
//
// The solves are the trainer's own solutions of cubes scrambled at random
// (speed method: about 55 moves on the 3×3, 140 on the 4×4), each move
// given a time as a cuber's would have. Processor time per solve, the mean
// and the worst, so the figures hold on a loaded machine.
import { findSplits } from '../../web/engine/splits.js';
import { solve } from '../../web/engine/solver.js';
import { applyMoves, randomScramble, seededRandom, solvedState } from '../../web/model/sticker-cube.js';

const args = process.argv.slice(2);
const opt = (name, def) => {
  const i = args.indexOf(`--${name}`);
  return i >= 0 ? Number(args[i + 1]) : def;
};
const SOLVES = opt('solves', 50);
const SEED = opt('seed', 7);
const GOALS = { 3: 5, 4: 20 };

const cpuMs = () => {
  const u = process.cpuUsage();
  return (u.user + u.system) / 1000;
};

for (const N of [3, 4]) {
  const rnd = seededRandom(SEED);
  const solves = [];
  for (let k = 0; k < SOLVES; k++) {
    const scrambled = applyMoves(N, solvedState(N), randomScramble(N, rnd));
    const moves = solve(N, scrambled, 'speed').stages.flatMap((st) => st.steps.flatMap((step) => step.moves));
    let t = 0;
    solves.push({ scrambled, moves: moves.map((move, i) => ({ move, t: (t += 120 + ((i * 37) % 400)) })) });
  }
  findSplits(N, 'speed', solves[0].scrambled, solves[0].moves);
  const times = [];
  const floors = [];
  for (const { scrambled, moves } of solves) {
    let t0 = cpuMs();
    let s = scrambled;
    for (const m of moves) s = applyMoves(N, s, [m.move]);
    floors.push(cpuMs() - t0);
    t0 = cpuMs();
    const found = findSplits(N, 'speed', scrambled, moves);
    times.push(cpuMs() - t0);
    if (!found.solved) throw new Error('a solve the finder did not see solved');
  }
  const mean = (a) => a.reduce((x, y) => x + y, 0) / a.length;
  const meanMoves = mean(solves.map((s) => s.moves.length));
  const scaled = (mean(times) * (N === 3 ? 60 : 150)) / meanMoves;
  console.log(
    `${N}×${N}: ${SOLVES} solves of ${meanMoves.toFixed(0)} moves on average: splits ${mean(times).toFixed(2)} ms mean, ` +
      `${Math.max(...times).toFixed(2)} worst; floor (the moves played once) ${mean(floors).toFixed(3)} ms; ` +
      `per ${N === 3 ? 60 : 150} moves ${scaled.toFixed(2)} ms (goal ≤ ${GOALS[N]}: ${scaled <= GOALS[N] ? 'met' : 'NOT met'})`,
  );
}
