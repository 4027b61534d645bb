// Random-state 4×4 scrambles: a cube drawn with every state equally likely
// (the down-back-left corner held still, so each position counts once
// whatever way the cube is held; centres of one colour are alike, so two
// states that differ only by swapping them are one state), solved by
// reduction, the scramble being that solution read backwards. Turns: the six
// faces and the wide Uw, Rw, Fw, each a quarter turn either way or a half
// turn, as competition scrambles are written.
//
// Four reduction phases, each an IDA* search in a group that keeps what the
// phases before settled, each guided by tables exact for the parts of its
// goal they cover:
//   1. every centre onto its axis (yellow/white on U/D, orange/red on R/L)
//      and the wings' arrangement even (any turn). Tables: where the U/D and
//      the R/L colours are, C(24,8) each.
//   2. every wing onto its kind of position (two kinds, one of each in every
//      edge slot: the turns of the later phases keep a wing on its kind) and
//      the green centres into an arrangement phase 4 reaches (the faces'
//      turns and halved wide ones). Which wing of each edge counts as the
//      first kind is free, so the search starts from the few choices the
//      kinds' table (C(24,12)) puts nearest.
//   3. the wings of four edges, whichever four are nearest, into the middle
//      layer, paired in a way phase 4 can finish (one in six), and the
//      orange centres into an arrangement phase 4 reaches (U, D, R, L and
//      everything else halved). Table: the middle layer, C(24,8).
//   4. centres home and edges paired, with the corners' and edges' parities
//      alike, in the group of U and D turns with everything else halved. The
//      pairing is a permutation of slots (which slot holds the partner of the
//      first-kind wing in each slot) that these turns move by slot
//      permutations alone, 8!·4! values, times the parity bit: its table is
//      exact, and so is the centres' (70³).
// Then the 3×3 that remains, by the two-phase search of two-phase-3x3.js,
// given what is left of 50 turns and its nodes shared among six views of the
// cube (three axes, each inverted), any of which may find a short solution
// the others miss.
//
// The reductions are looked for in three views of the 4×4 too: the cube
// turned about its URF–DBL diagonal maps the turns onto one another and
// keeps the down-back-left corner, so each view is the same problem with
// other reductions (the first phase's goal reads the same in each, so its
// solutions are found once and renamed). Several solutions of each phase
// are tried; the last phase never looks past the shortest reduction found
// so far (only the shortest get a 3×3 search). The reductions are sorted, shortest first,
// and the search stops at the first whole solution within 50 turns. A
// reduction takes about 30 turns and the 3×3 about 20, so the search can
// run out of nodes first (one cube in four). Then the reductions that leave
// the 3×3 enough turns are searched again, longer; then more of the first
// phase's solutions, and both searches on the reductions they make, in
// rounds that double their nodes until a whole solution is within 50
// (more than one round for about one cube in twenty-five).
//
// The distance tables (about 7 MiB) take about 1.5 s of processor time to
// build: they ship ready-made in tables4.bin, which the page's worker
// (scramble4-worker.js) fetches and hands to loadTables4; it then makes only
// the small rest and searches there.
//
// This file is the front: the pieces, the tables, the phases and the solve
// are each a file beside it.
import { NAMES, MAX_TURNS } from './pieces.js';
import { loadTables, buildShipped, runUntil, prepare, ready } from './tables.js';
import { drawState, solveJob, scramble4Job, scramble4 } from './solve.js';

export { loadTables as loadTables4, buildShipped as buildShipped4, scramble4, scramble4Job, solveJob as solveJob4, runUntil as runUntil4, prepare as prepare4, ready as ready4, drawState as drawState4, NAMES as TURNS4, MAX_TURNS as MAX_TURNS4 };
