#!/usr/bin/env node
// Writes web/engine/cases/cll.js: one algorithm for each of the 2×2's 40
// last-layer cases whose top is not yet one colour, the shortest sequence
// of U, R and F turns (the engine's optimal 2×2 search), named by the shape
// of the top (the orientation case) and numbered within it.
//
//   node scripts/make-cll.mjs
import { writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import * as L from '../web/engine/case-library.js';
import * as cubies from '../web/model/cubie-cube.js';
import { solve2Optimal } from '../web/search/optimal-2x2.js';
import { applyMoves, invertMoves, seededRandom, simplify, solvedState } from '../web/model/sticker-cube.js';

const OCLL = { "R U R' U R U2 R'": 'Sune', "R U2 R' U' R U' R'": 'Anti-Sune', "R U2 R2 U' R2 U' R2 U2 R": 'Pi', "F R U R' U' R U R' U' R U R' U' F'": 'H', "F R U R' U' F'": 'U', "R U R' U' R' F R F'": 'T', "F R' F' R U R U' R'": 'L' };
const shapeOf = (state) => {
  for (const [alg, name] of Object.entries(OCLL)) {
    const r = L.classify('cll', L.readAlgorithm(2, alg).moves);
    if (L.topShape(2, r.state) === L.topShape(2, state)) return name;
  }
  return null;
};
// Every top-layer state, reached from solved by the top turn, the Sune and
// a corner swap in seeded walks of twelve steps.
const GEN = ["U", "R U R' U R U2 R'", "R U R' F' R U R' U' R' F R2 U' R'"];
const rnd = seededRandom(42);
const classes = new Map();
let seq = [];
for (let i = 0; i < 20000; i++) {
  if (i % 12 === 0) seq = [];
  seq = simplify([...seq, ...GEN[Math.floor(rnd() * GEN.length)].split(' ')]);
  const r = L.classify('cll', invertMoves(seq));
  if (!classes.has(r.key)) classes.set(r.key, { setup: seq.slice(), state: r.state });
}
const out = [];
for (const [key, { setup, state }] of classes) {
  const shape = shapeOf(state);
  if (!shape) continue; // top already one colour: not a case of this set
  let c = cubies.solved();
  for (const m of setup) c = cubies.turnCubies(c, cubies.MOVE_NAMES.indexOf(m));
  let alg = solve2Optimal(c);
  // A turn of the top at either end is the case's own set-up, not part of it.
  while (alg.length && alg[0][0] === 'U') alg = alg.slice(1);
  while (alg.length && alg.at(-1)[0] === 'U') alg = alg.slice(0, -1);
  if (L.classify('cll', alg).key !== key) throw new Error('search gave another case');
  out.push({ shape, alg: alg.join(' ') });
}
const order = Object.values(OCLL);
out.sort((a, b) => order.indexOf(a.shape) - order.indexOf(b.shape) || a.alg.split(' ').length - b.alg.split(' ').length || (a.alg < b.alg ? -1 : 1));
const count = {};
const lines = out.map(({ shape, alg }) => `  [${JSON.stringify(`${shape} ${(count[shape] = (count[shape] ?? 0) + 1)}`)}, ${JSON.stringify(shape)}, [${JSON.stringify(alg)}]],`);
// The two whose top is already one colour: the usual algorithm, and the
// shortest.
for (const [name, usual] of [['Adjacent swap', "R U R' U' R' F R2 U' R' U' R U R' F'"], ['Diagonal swap', "R U' R' U' F2 U' R U R' U F2"]]) {
  let c = cubies.solved();
  for (const m of invertMoves(usual.split(' '))) c = cubies.turnCubies(c, cubies.MOVE_NAMES.indexOf(m));
  let alg = solve2Optimal(c);
  while (alg.length && alg[0][0] === 'U') alg = alg.slice(1);
  while (alg.length && alg.at(-1)[0] === 'U') alg = alg.slice(0, -1);
  const algs = alg.join(' ') === usual ? [usual] : [usual, alg.join(' ')];
  lines.push(`  [${JSON.stringify(name)}, "Top one colour", [${algs.map((a) => JSON.stringify(a)).join(', ')}]],`);
}
const text = `// The 2×2's last layer in one look: the 40 cases whose top is not yet one
// colour (7 shapes of the top; 6 ways the corners can stand in each, 4 for
// the symmetric H), and the 2 whose top is. Made by scripts/make-cll.mjs:
// the shortest sequence of U, R and F turns for each of the 40.
export const CLL = [
${lines.join('\n')}
];
`;
writeFileSync(fileURLToPath(new URL('../web/engine/cases/cll.js', import.meta.url)), text);
console.log(`${out.length} cases written`);
