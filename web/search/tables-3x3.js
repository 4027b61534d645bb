// The two-phase 3×3 search's tables (5.5 MiB): the move tables of its
// coordinates and four pruning tables. About half a second of processor
// time to build, far too long for one turn of the page, so they build in
// slices between frames (slices.js), or at once where nothing is drawn.
import * as C from './coordinates-3x3.js';
import { pruneTable } from './pruning.js';
import { sliced } from './slices.js';
const { N_TWIST, N_FLIP, N_SLICE, N_PERM8, N_SPERM, N_COMB, N_P2 } = C;

// Small slices: the first ones run before the engine has optimised
// anything, several times slower than the rest.
function* moveTables(t) {
  t.twistMove = new Uint16Array(N_TWIST * 18);
  for (let v = 0; v < N_TWIST; v += 256) {
    C.twistRows(t.twistMove, v, Math.min(N_TWIST, v + 256));
    yield;
  }
  t.flipMove = new Uint16Array(N_FLIP * 18);
  for (let v = 0; v < N_FLIP; v += 256) {
    C.flipRows(t.flipMove, v, v + 256);
    yield;
  }
  t.sliceMove = C.sliceTable();
  yield;
  t.spermMove = C.spermTable();
  t.cpermMove = new Uint16Array(N_PERM8 * N_P2);
  t.epermMove = new Uint16Array(N_PERM8 * N_P2);
  t.combOf = new Uint8Array(N_PERM8);
  for (let v = 0; v < N_PERM8; v += 1024) {
    C.permTables(t, v, Math.min(N_PERM8, v + 1024));
    yield;
  }
  C.permHalves(t);
  yield;
  t.combMove = C.combTable(t);
}

function* buildAll() {
  const t = {};
  yield* moveTables(t);
  t.sliceTwist = yield* pruneTable(N_SLICE, N_TWIST, t.sliceMove, t.twistMove, 18);
  t.sliceFlip = yield* pruneTable(N_SLICE, N_FLIP, t.sliceMove, t.flipMove, 18);
  t.spermCperm = yield* pruneTable(N_SPERM, N_PERM8, t.spermMove, t.cpermMove, N_P2);
  t.spermEperm = yield* pruneTable(N_SPERM, N_PERM8, t.spermMove, t.epermMove, N_P2);
  return t;
}

const build = sliced(buildAll);

// The tables, built at once if the background has not finished them.
function tables3() {
  build.prepare();
  return build.value();
}

// Two more pruning tables (7.3 MiB, about as long again to build): the
// twists with the flips for the first phase, the U/D edges' places with the
// U corners' slots for the second. They make a search about a third as
// long, but are built only once the first scrambles are in hand; until
// then the search does without.
function* buildMore() {
  const t = tables3();
  const twistFlip = yield* pruneTable(N_TWIST, N_FLIP, t.twistMove, t.flipMove, 18);
  const epermComb = yield* pruneTable(N_PERM8, N_COMB, t.epermMove, t.combMove, N_P2);
  return { twistFlip, epermComb };
}
const more = sliced(buildMore);

export { tables3 };
export const prepare3 = build.prepare;
export const ready3 = build.ready;
export const prepareMore3 = more.prepare;
export const more3 = more.value;
