// The two-phase 3×3 search's tables (5.5 MiB): the move tables of its
// coordinates and four pruning tables. About half a second of processor
// time to build, far too long for one turn of the page, so they build in
// slices between frames (slices.js), or at once where nothing is drawn.
import * as C from './coordinates-3x3.js';
import { pruneTable } from './pruning.js';
import { sliced } from './slices.js';
const { N_TWIST, N_FLIP, N_SLICE, N_PERM8, N_SPERM, N_P2 } = C;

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
  for (let v = 0; v < N_PERM8; v += 256) {
    C.permTables(t, v, Math.min(N_PERM8, v + 256));
    yield;
  }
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

export { tables3 };
export const prepare3 = build.prepare;
export const ready3 = build.ready;
