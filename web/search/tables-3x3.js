// The two-phase 3×3 search's tables (5.5 MiB): the move tables of its
// coordinates and four pruning tables. About half a second of processor
// time to build, far too long for one turn of the page, so they build in
// slices between frames (slices.js), or at once where nothing is drawn;
// the pruning tables can be read from a file instead.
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

// The pruning tables that may come ready-made (web/scramble/tables3.bin,
// made by scripts/make-scramble3-tables.mjs from this code): two entries a
// byte, in this order. Building them is most of the half second; reading
// them a few milliseconds.
const SHIPPED = [
  ['sliceTwist', N_SLICE * N_TWIST],
  ['sliceFlip', N_SLICE * N_FLIP],
  ['spermCperm', N_SPERM * N_PERM8],
  ['spermEperm', N_SPERM * N_PERM8],
];
const SHIPPED_BYTES = (SHIPPED.reduce((n, [, size]) => n + size, 0) + 1) >> 1;
let given = null; // the file's bytes, once handed over

// Hands over the file's bytes; a file of the wrong size is refused (the
// tables are then built). Tables already built are kept.
function loadTables3(bytes) {
  const b = new Uint8Array(bytes);
  if (b.length !== SHIPPED_BYTES) throw new Error(`3×3 tables file: ${b.length} bytes, not ${SHIPPED_BYTES}`);
  given = b;
}

// Table `k` of the file, unpacked in slices.
function* unpack(bytes, k) {
  let at = 0;
  for (let j = 0; j < k; j++) at += SHIPPED[j][1];
  const size = SHIPPED[k][1];
  const t = new Int8Array(size);
  for (let i = 0; i < size; i += 65536) {
    const end = Math.min(size, i + 65536);
    for (let x = i, y = at + i; x < end; x++, y++) t[x] = y & 1 ? bytes[y >> 1] >> 4 : bytes[y >> 1] & 15;
    yield;
  }
  return t;
}

function* buildAll(fresh = false) {
  const t = {};
  yield* moveTables(t);
  const pairs = [
    [N_SLICE, N_TWIST, t.sliceMove, t.twistMove, 18],
    [N_SLICE, N_FLIP, t.sliceMove, t.flipMove, 18],
    [N_SPERM, N_PERM8, t.spermMove, t.cpermMove, N_P2],
    [N_SPERM, N_PERM8, t.spermMove, t.epermMove, N_P2],
  ];
  for (let k = 0; k < SHIPPED.length; k++) {
    const bytes = fresh ? null : given;
    t[SHIPPED[k][0]] = bytes ? yield* unpack(bytes, k) : yield* pruneTable(...pairs[k]);
  }
  given = null;
  return t;
}

// What the file must hold: every table built here, none read from it.
function buildShipped3() {
  let r;
  const job = buildAll(true);
  do r = job.next();
  while (!r.done);
  const out = new Uint8Array(SHIPPED_BYTES);
  let at = 0;
  for (const [name] of SHIPPED) for (const v of r.value[name]) out[at >> 1] |= v << ((at++ & 1) * 4);
  return out;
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

export { tables3, loadTables3, buildShipped3 };
export const prepare3 = build.prepare;
export const ready3 = build.ready;
export const prepareMore3 = more.prepare;
export const more3 = more.value;
