import { test } from 'node:test';
import assert from 'node:assert/strict';
import { validate } from '../../web/engine/validate.js';
import { cornerSlot, edgeSlot, edgeSlots } from '../../web/model/piece-lookup.js';
import { applyMoves, geometry, randomScramble, seededRandom, solvedState } from '../../web/model/sticker-cube.js';

const scrambled = (N, seed) => applyMoves(N, solvedState(N), randomScramble(N, seededRandom(seed)));
const edit = (state, fn) => {
  const s = Uint8Array.from(state);
  fn(s);
  return s;
};
const swap = (s, a, b) => ([s[a], s[b]] = [s[b], s[a]]);
const twistCorner = (N, name) => (s) => {
  const [a, b, c] = cornerSlot(N, name);
  [s[a], s[b], s[c]] = [s[c], s[a], s[b]];
};
const swapPieces = (x, y) => (s) => x.forEach((i, k) => swap(s, i, y[k]));

test('reachable states pass', () => {
  for (const N of [2, 3, 4]) {
    assert.deepEqual(validate(N, solvedState(N)), { ok: true });
    for (let seed = 1; seed <= 20; seed++) assert.deepEqual(validate(N, scrambled(N, seed)), { ok: true }, `${N} ${seed}`);
  }
  // The cube held another way round is the same cube.
  assert.ok(validate(3, applyMoves(3, scrambled(3, 5), 'x y2 M E')).ok);
  assert.ok(validate(4, applyMoves(4, scrambled(4, 5), 'x r u2 z')).ok);
});

test('unreachable paintings are rejected with a reason', () => {
  const cases = [
    // [label, N, state, expected message pattern]
    ['one sticker repainted', 3, edit(solvedState(3), (s) => (s[0] = 2)), /8 yellow and 10 green stickers; a 3×3 has exactly 9 of each/],
    ['2×2 sticker repainted', 2, edit(solvedState(2), (s) => (s[0] = 5)), /3 yellow and 5 blue stickers/],
    ['twisted corner', 3, edit(scrambled(3, 2), twistCorner(3, 'UFR')), /^The corners are twisted in a way turning cannot make/],
    ['one corner twisted on a solved cube', 3, edit(solvedState(3), twistCorner(3, 'UFR')), /^The top-front-right corner is twisted in place/],
    ['two corners twisted the same way', 3, edit(edit(solvedState(3), twistCorner(3, 'UFR')), twistCorner(3, 'UBL')), /^The top-back-left and top-front-right corners are both twisted the same way/],
    ['twisted 2×2 corner', 2, edit(solvedState(2), twistCorner(2, 'DBL')), /^The bottom-back-left corner is twisted in place/],
    ['twisted 4×4 corner', 4, edit(scrambled(4, 2), twistCorner(4, 'UFR')), /^The corners are twisted/],
    ['flipped edge', 3, edit(scrambled(3, 3), (s) => swap(s, ...edgeSlot(3, 'UF'))), /^The edges are flipped in a way turning cannot make/],
    ['one edge flipped on a solved cube', 3, edit(solvedState(3), (s) => swap(s, ...edgeSlot(3, 'UF'))), /^The top-front edge is flipped in place/],
    ['two edges swapped', 3, edit(solvedState(3), swapPieces(edgeSlot(3, 'UF'), edgeSlot(3, 'UB'))), /^The top-back and top-front edges are swapped/],
    ['two corners swapped', 3, edit(solvedState(3), swapPieces(cornerSlot(3, 'UFR'), cornerSlot(3, 'UBL'))), /^The top-back-left and top-front-right corners are swapped/],
    ['two pieces swapped on a scrambled cube', 3, edit(scrambled(3, 4), swapPieces(edgeSlot(3, 'UF'), edgeSlot(3, 'UB'))), /^Two pieces are swapped/],
    ['mirrored corner', 3, edit(solvedState(3), (s) => swap(s, cornerSlot(3, 'UFR')[1], cornerSlot(3, 'UFR')[2])), /mirror order/],
    ['opposite colours on a corner', 2, edit(solvedState(2), (s) => swap(s, cornerSlot(2, 'UFR')[1], cornerSlot(2, 'DBL')[1])), /not a corner/],
    ['edge with opposite colours', 3, edit(solvedState(3), (s) => swap(s, edgeSlot(3, 'UF')[1], edgeSlot(3, 'DB')[0])), /not an edge/],
    ['centres swapped', 3, edit(solvedState(3), (s) => swap(s, 4, 9 + 4)), /centre must be opposite/],
    ['4×4 edge piece flipped', 4, edit(solvedState(4), (s) => swap(s, ...edgeSlots(4, 'UF')[0])), /^The two top-front edge pieces are both yellow–green the same way round; one of them must be flipped/],
  ];
  for (const [label, N, state, pattern] of cases) {
    const r = validate(N, state);
    assert.equal(r.ok, false, label);
    assert.match(r.message, pattern, label);
  }
});

test('the stickers to outline are those of the pieces named, as one flat list', () => {
  const UF = edgeSlot(3, 'UF');
  const UB = edgeSlot(3, 'UB');
  const UFR = cornerSlot(3, 'UFR');
  const UBL = cornerSlot(3, 'UBL');
  const cases = [
    // [label, N, state, the stickers of the pieces the message names]
    ['two edges swapped', 3, edit(solvedState(3), swapPieces(UF, UB)), [...UF, ...UB]],
    ['two corners swapped', 3, edit(solvedState(3), swapPieces(UFR, UBL)), [...UFR, ...UBL]],
    ['one corner twisted', 2, edit(solvedState(2), twistCorner(2, 'UFR')), cornerSlot(2, 'UFR')],
    ['one edge flipped', 3, edit(solvedState(3), (s) => swap(s, ...UF)), UF],
  ];
  for (const [label, N, state, stickers] of cases) {
    const r = validate(N, state);
    assert.equal(r.ok, false, label);
    assert.ok(r.stickers.every((i) => Number.isInteger(i)), `${label}: ${JSON.stringify(r.stickers)}`);
    assert.deepEqual([...r.stickers].sort((a, b) => a - b), [...stickers].sort((a, b) => a - b), label);
  }
});

test('every sticker position belongs to exactly one piece', () => {
  for (const N of [2, 3, 4]) {
    const g = geometry(N);
    const all = [...g.pieces.corners.flat(), ...g.pieces.edges.flatMap((e) => e.stickers), ...g.pieces.centres];
    assert.equal(all.length, 6 * N * N);
    assert.equal(new Set(all).size, 6 * N * N);
  }
});
