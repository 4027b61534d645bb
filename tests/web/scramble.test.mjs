import assert from 'node:assert/strict';
import { test } from 'node:test';
import { validate } from '../../web/engine/validate.js';
import { MOVE_NAMES, randomCube, solved, turnCubies } from '../../web/model/cubie-cube.js';
import { applyMoves, geometry, isSolved, seededRandom, simplify, solvedState } from '../../web/model/sticker-cube.js';
import { distanceTable2, indexOf2 } from '../../web/search/optimal-2x2.js';
import { scramble2 } from '../../web/search/random-state-2x2.js';
import { describeScramble, nextScramble, randomMoves, startScrambler, stopScrambler } from '../../web/scramble/scrambler.js';
import { scramble3 } from '../../web/search/random-state-3x3.js';
import { buildShipped3, loadTables3, prepareMore3 } from '../../web/search/tables-3x3.js';
import { readFileSync } from 'node:fs';
import { solve3TwoPhase, solve3View } from '../../web/search/two-phase-3x3.js';

// The pieces of a sticker state, read from the colours alone: which piece
// sits in each slot (found by its colours) and how it is turned. Slot order
// and twist/flip conventions are the usual ones (URF UFL ... / UR UF ...);
// this is the independent check that a scramble, turned on the cube model,
// makes exactly the cube that was drawn.
const CORNERS = ['URF', 'UFL', 'ULB', 'UBR', 'DFR', 'DLF', 'DBL', 'DRB'];
const EDGES = ['UR', 'UF', 'UL', 'UB', 'DR', 'DF', 'DL', 'DB', 'FR', 'FL', 'BL', 'BR'];
const F = 'URFDLB';

function readPieces(N, state) {
  const g = geometry(N);
  const read = (names, group) => {
    const at = new Map(group.map((i) => [F[g.stickers[i].f], i]));
    const slotName = names.find((n) => [...n].every((f) => at.has(f)));
    const colours = [...slotName].map((f) => F[state[at.get(f)]]);
    const piece = names.findIndex((n) => n.length === colours.length && [...n].every((c) => colours.includes(c)));
    assert.ok(piece >= 0, `no piece has the colours ${colours.join('')}`);
    return { slot: names.indexOf(slotName), piece, colours };
  };
  const out = { cp: [], co: [], ep: [], eo: [] };
  for (const group of g.pieces.corners) {
    const { slot, piece, colours } = read(CORNERS, group);
    out.cp[slot] = piece;
    out.co[slot] = colours.findIndex((c) => c === 'U' || c === 'D');
  }
  if (N === 3) {
    for (const { stickers } of g.pieces.edges) {
      const { slot, piece, colours } = read(EDGES, stickers);
      out.ep[slot] = piece;
      out.eo[slot] = colours[0] === EDGES[piece][0] ? 0 : 1;
    }
  }
  return out;
}

// The 3×3 search here reads its pruning tables from the shipped file, as
// the page does; the file's test below builds them and compares.
loadTables3(readFileSync(new URL('../../web/scramble/tables3.bin', import.meta.url)));

// Pearson's statistic of observed counts against expected proportions.
function chiSquare(observed, proportions) {
  const n = observed.reduce((a, b) => a + b, 0);
  return observed.reduce((sum, o, i) => sum + (o - n * proportions[i]) ** 2 / (n * proportions[i]), 0);
}
// Upper 0.1% points of the chi-square distribution: a sound generator fails a
// test once in a thousand seeds; the seeds here are fixed.
const CHI2_999 = { 1: 10.83, 2: 13.82, 3: 16.27, 5: 20.52, 6: 22.46, 11: 31.26 };

test('the page gets a scramble at once: random turns for a 3×3 until its tables exist, then random states', async () => {
  const first = nextScramble(3);
  assert.deepEqual([first.kind, first.moves.length], ['moves', 25]);
  assert.match(describeScramble(first), /25 random turns: random positions are still being prepared/);
  const two = nextScramble(2);
  assert.equal(two.kind, 'state');
  assert.match(describeScramble(two), /^A random position, every one equally likely, in 11 turns\.$/);
  const four = nextScramble(4);
  assert.deepEqual([four.kind, four.moves.length], ['moves', 40]);
  assert.match(describeScramble(four), /^40 random turns, none undoing another\.$/);

  startScrambler();
  try {
    let sc = nextScramble(3);
    for (let i = 0; i < 600 && sc.kind !== 'state'; i++) {
      await new Promise((r) => setTimeout(r, 50));
      sc = nextScramble(3);
    }
    assert.equal(sc.kind, 'state', 'the background never finished the 3×3 tables');
    assert.ok(isSolved(applyMoves(3, applyMoves(3, solvedState(3), sc.moves), solve3TwoPhase(readPieces(3, applyMoves(3, solvedState(3), sc.moves)))), 3));
    assert.match(describeScramble(sc), new RegExp(`every one equally likely, in ${sc.moves.length} turns\\.$`));
  } finally {
    stopScrambler();
  }
});

test('every face turn of the piece model moves the pieces as the sticker model does', () => {
  for (let m = 0; m < 18; m++) {
    const seen = readPieces(3, applyMoves(3, solvedState(3), MOVE_NAMES[m]));
    assert.deepEqual(seen, turnCubies(solved(), m), MOVE_NAMES[m]);
  }
});

// 2×2 states at each distance from solved (half turns count one, the
// down-back-left corner fixed), as published for the 2×2; the first test
// recomputes them with the scrambler's own breadth-first walk.
const DISTANCES_2 = [1, 9, 54, 321, 1847, 9992, 50136, 227536, 870072, 1887748, 623800, 2644];

test('2×2: the breadth-first walk over every state gives the known distance counts', () => {
  const dist = distanceTable2();
  const counts = [];
  for (const d of dist) counts[d] = (counts[d] || 0) + 1;
  assert.deepEqual(counts, DISTANCES_2);
});

// How much a scramble's length tells of its cube's distance from solved:
// the spread of the mean length between the cubes of each distance (bins
// ≤ 7, 8, 9, ≥ 10). Zero when the length is the same for every cube.
function lengthSpread(pairs) {
  const bin = (d) => Math.min(10, Math.max(7, d));
  const sums = new Map();
  for (const [d, n] of pairs) {
    const [total, count] = sums.get(bin(d)) ?? [0, 0];
    sums.set(bin(d), [total + n, count + 1]);
  }
  const means = [...sums.values()].map(([total, count]) => total / count);
  return Math.max(...means) - Math.min(...means);
}

test('2×2 random-state scrambles: the drawn cube in 11 turns, none merging, its length blind to its distance, spread as all states are', () => {
  const dist = distanceTable2();
  const rnd = seededRandom(2024);
  const byDistance = new Array(12).fill(0);
  const slotOfPiece0 = new Array(7).fill(0);
  const twistOfSlot0 = new Array(3).fill(0);
  const pairs = [];
  const seen = new Set();
  for (let i = 0; i < 2000; i++) {
    const { moves, cube } = scramble2(rnd);
    const label = moves.join(' ');
    const state = applyMoves(2, solvedState(2), moves);
    if (i < 300) {
      const read = readPieces(2, state);
      assert.deepEqual([read.cp, read.co], [cube.cp, cube.co], label);
    }
    assert.ok(moves.every((m) => /^[URF](2|')?$/.test(m)), label);
    for (let j = 1; j < moves.length; j++) assert.notEqual(moves[j][0], moves[j - 1][0], label);
    assert.equal(moves.length, 11, label);
    const d = dist[indexOf2(cube)];
    assert.ok(d >= 4, `${d} turns from solved: ${label}`);
    byDistance[d]++;
    pairs.push([d, moves.length]);
    seen.add(label);
    slotOfPiece0[[0, 1, 2, 3, 4, 5, 7].indexOf(cube.cp.indexOf(0))]++;
    twistOfSlot0[cube.co[0]]++;
  }
  assert.ok(seen.size > 1990, `${2000 - seen.size} scrambles repeat`);
  assert.equal(lengthSpread(pairs), 0);
  // Against the exact distribution of states 4 or more turns from solved, in
  // bins big enough for the test: ≤ 7, 8, 9, ≥ 10.
  const total = DISTANCES_2.slice(4).reduce((a, b) => a + b, 0);
  const bins = (c) => [c.slice(4, 8), [c[8]], [c[9]], c.slice(10)].map((b) => b.reduce((a, x) => a + x, 0));
  const expected = bins(DISTANCES_2).map((c) => c / total);
  assert.ok(chiSquare(bins(byDistance), expected) < CHI2_999[3], `distances ${byDistance}`);
  assert.ok(chiSquare(slotOfPiece0, new Array(7).fill(1 / 7)) < CHI2_999[6], `places ${slotOfPiece0}`);
  assert.ok(chiSquare(twistOfSlot0, [1 / 3, 1 / 3, 1 / 3]) < CHI2_999[2], `twists ${twistOfSlot0}`);

  // The same statistics can fail: the shortest way read backwards (the
  // earlier scrambles) gives the distance away, by turns and more; 11
  // random U/R/F turns favour cubes near solved.
  const shortestWay = pairs.map(([d]) => [d, d]);
  assert.ok(lengthSpread(shortestWay) > 2, `shortest-way spread ${lengthSpread(shortestWay)}`);
  const old = new Array(12).fill(0);
  for (let i = 0; i < 2000; i++) {
    const moves = [];
    while (moves.length < 11) {
      const f = 'URF'[Math.floor(rnd() * 3)];
      if (moves.length && moves[moves.length - 1][0] === f) continue;
      moves.push(f + ['', "'", '2'][Math.floor(rnd() * 3)]);
    }
    const d = dist[indexOf2(readPieces(2, applyMoves(2, solvedState(2), moves)))];
    if (d >= 4) old[d]++;
  }
  assert.ok(chiSquare(bins(old), expected) > 3 * CHI2_999[3], `random-turn distances ${old}`);
});

test('3×3 random cubes: every legal state reachable, the constraints held, the rest evenly spread', () => {
  const rnd = seededRandom(33);
  const n = 12000;
  const parity = [0, 0];
  const slotOfEdge0 = new Array(12).fill(0);
  const flip0 = [0, 0];
  const twist0 = [0, 0, 0];
  const cornerSlotOf0 = new Array(8).fill(0);
  const inversions = (p) => p.reduce((s, v, i) => s + p.slice(i + 1).filter((w) => w < v).length, 0) & 1;
  for (let i = 0; i < n; i++) {
    const c = randomCube(rnd);
    assert.equal(inversions(c.cp), inversions(c.ep));
    assert.equal(c.co.reduce((a, b) => a + b) % 3, 0);
    assert.equal(c.eo.reduce((a, b) => a + b) % 2, 0);
    parity[inversions(c.cp)]++;
    slotOfEdge0[c.ep.indexOf(0)]++;
    flip0[c.eo[0]]++;
    twist0[c.co[0]]++;
    cornerSlotOf0[c.cp.indexOf(0)]++;
  }
  const even = (k) => new Array(k).fill(1 / k);
  for (const [name, counts, df] of [['parity', parity, 1], ['edge place', slotOfEdge0, 11], ['flip', flip0, 1], ['twist', twist0, 2]]) {
    assert.ok(chiSquare(counts, even(counts.length)) < CHI2_999[df], `${name} ${counts}`);
  }
  assert.ok(chiSquare(cornerSlotOf0.slice(0, 6), even(6)) < CHI2_999[5], `corner place ${cornerSlotOf0}`);
});

// Both with the tables the first scrambles are made with and with the two
// that come later: each set searches on its own, and a wrong entry in one
// shows as a scramble that is longer or makes another cube.
test('3×3 random-state scrambles make the drawn cube in at most 21 turns, none merging', () => {
  const rnd = seededRandom(7);
  const lengths = [];
  for (let i = 0; i < 60; i++) {
    if (i === 30) prepareMore3();
    const { moves, cube } = scramble3(rnd);
    const label = moves.join(' ');
    const state = applyMoves(3, solvedState(3), moves);
    assert.deepEqual(readPieces(3, state), { cp: cube.cp, co: cube.co, ep: cube.ep, eo: cube.eo }, label);
    assert.ok(!isSolved(state, 3), label);
    assert.deepEqual(validate(3, state), { ok: true }, label);
    assert.deepEqual(simplify(moves), moves, `neighbours merge: ${label}`);
    assert.ok(moves.length >= 2 && moves.length <= 21, label);
    lengths.push(moves.length);
  }
  // Once the later tables exist a shorter one is looked for: about 20.2
  // turns on average, where the first found averages 20.7.
  const mean = (xs) => xs.reduce((a, b) => a + b) / xs.length;
  assert.ok(mean(lengths.slice(0, 30)) <= 21, `mean length ${mean(lengths.slice(0, 30))}`);
  assert.ok(mean(lengths.slice(30)) <= 20.55, `mean length with the later tables ${mean(lengths.slice(30))}`);
});

test('3×3 tables file: byte for byte what the code builds; a file of another size is refused', () => {
  const shipped = readFileSync(new URL('../../web/scramble/tables3.bin', import.meta.url));
  assert.ok(Buffer.from(buildShipped3()).equals(shipped), 'web/scramble/tables3.bin differs from the tables the code builds: run scripts/make-scramble3-tables.mjs');
  assert.throws(() => loadTables3(shipped.subarray(1)), /3×3 tables file: 2015842 bytes, not 2015843/);
});

// The search stops at its first solution of at most 22 turns, so near-solved
// cubes get a valid but not the shortest one (the scrambler draws them again).
test('3×3 two-phase solver: near-solved and well-known cubes', () => {
  const cases = [
    'R',
    "R U R' U'",
    'R2 L2 U2 D2 F2 B2',
    // The superflip: every edge flipped in place, 20 turns at best.
    "U R2 F B R B2 R U2 L B2 R U' D' R2 F R' L B2 U2 F2",
  ];
  for (const scramble of cases) {
    const state = applyMoves(3, solvedState(3), scramble);
    const sol = solve3TwoPhase(readPieces(3, state));
    assert.ok(isSolved(applyMoves(3, state, sol), 3), scramble);
    assert.ok(sol.length <= 22, `${scramble}: ${sol.join(' ')}`);
  }
  const superflip = readPieces(3, applyMoves(3, solvedState(3), cases[3]));
  assert.deepEqual(superflip, { ...solved(), eo: new Array(12).fill(1) });
});

// Each of the six views (turned about the diagonal, inverted) hands back
// turns of the cube as it stands: played on the sticker model they solve the
// cube read from it, within the length asked for. A wrong renaming or a
// reversal left out fails at once for one view and not the others.
test('3×3 two-phase solver: every view of a cube gives a solution of the cube itself', () => {
  const rnd = seededRandom(33);
  for (let i = 0; i < 4; i++) {
    const state = applyMoves(3, solvedState(3), randomMoves(3, 25, rnd));
    for (let v = 0; v < 6; v++) {
      const sol = solve3View(readPieces(3, state), v, 22, Infinity);
      assert.ok(sol && sol.length <= 22, `view ${v}: ${sol && sol.join(' ')}`);
      assert.ok(isSolved(applyMoves(3, state, sol), 3), `view ${v}: ${sol.join(' ')}`);
    }
  }
});

// Within a run of turns on one axis, each kind of turn at most once and in a
// fixed order: then no turn cancels, merges or commutes into another.
test('random-move scrambles (4×4, and the 3×3 stand-in) have no turn undone, merged or reordered', () => {
  const axis = (m) => 'UDRLFB'.indexOf(m[0]) >> 1;
  const order = { 3: 'U D R L F B', 4: 'U D Uw R L Rw F B Fw' };
  for (const [N, length] of [[3, 25], [4, 40]]) {
    const rnd = seededRandom(N * 11);
    const kinds = order[N].split(' ');
    const seen = new Set();
    for (let i = 0; i < 500; i++) {
      const moves = randomMoves(N, length, rnd);
      const label = moves.join(' ');
      assert.equal(moves.length, length);
      for (let j = 1; j < moves.length; j++) {
        const [a, b] = [moves[j - 1], moves[j]].map((m) => m.replace(/['2]/g, ''));
        if (axis(a) === axis(b)) assert.ok(kinds.indexOf(a) < kinds.indexOf(b), `${a} then ${b}: ${label}`);
      }
      const state = applyMoves(N, solvedState(N), moves);
      assert.ok(!isSolved(state, N), label);
      assert.ok(validate(N, state).ok, label);
      seen.add(label);
    }
    assert.equal(seen.size, 500);
  }
});

