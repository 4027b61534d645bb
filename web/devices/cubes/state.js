// A whole cube as a cube reports it, turned into the page's form and checked.
// The page's form is 54 face letters in the order of the sticker model
// (web/model/sticker-cube.js: U R F D L B, each face as laid out there), so a
// reported state can be drawn and compared with the on-screen cube as it is.
// A state that no cube can reach by turning (a piece twice, a twisted
// corner alone, a flipped edge alone, two pieces swapped) is refused with a
// message: it is a packet read wrongly, not a cube.

import { permParity } from '../../model/cubie-cube.js';
import { FACES } from '../../model/sticker-cube.js';

// The stickers of each corner slot URF UFL ULB UBR DFR DLF DBL DRB and edge
// slot UR UF UL UB DR DF DL DB FR FL BL BR, the U/D (for the middle edges
// F/B) sticker first, corners clockwise: the slot order of cubie-cube.js.
export const CORNER_STICKERS = [[8, 9, 20], [6, 18, 38], [0, 36, 47], [2, 45, 11], [29, 26, 15], [27, 44, 24], [33, 53, 42], [35, 17, 51]];
export const EDGE_STICKERS = [[5, 10], [7, 19], [3, 37], [1, 46], [32, 16], [28, 25], [30, 43], [34, 52], [23, 12], [21, 41], [50, 39], [48, 14]];
const CENTRES = [4, 13, 22, 31, 40, 49];
export const SOLVED_FACELETS = FACES.map((f) => f.repeat(9)).join('');

const faceOf = (sticker) => Math.floor(sticker / 9);

// Facelets from pieces. A cube whose slots are numbered its own way hands in
// its own sticker tables; the piece numbered j has the colours its home slot
// j shows when solved, and twist o puts the piece's first sticker on the
// slot's sticker o.
export function cubiesToFacelets({ cp, co, ep, eo }, corners = CORNER_STICKERS, edges = EDGE_STICKERS) {
  const f = new Array(54);
  for (const c of CENTRES) f[c] = FACES[faceOf(c)];
  for (let i = 0; i < 8; i++)
    for (let n = 0; n < 3; n++) f[corners[i][(n + co[i]) % 3]] = FACES[faceOf(corners[cp[i]][n])];
  for (let i = 0; i < 12; i++)
    for (let n = 0; n < 2; n++) f[edges[i][(n + eo[i]) % 2]] = FACES[faceOf(edges[ep[i]][n])];
  return f.join('');
}

const colours = (f, stickers) => stickers.map((s) => f[s]).join('');
const HOME_CORNERS = CORNER_STICKERS.map((s) => colours(SOLVED_FACELETS, s));
const HOME_EDGES = EDGE_STICKERS.map((s) => colours(SOLVED_FACELETS, s));

// Pieces from facelets: { cube: { cp, co, ep, eo } } or { error }.
export function faceletsToCubies(facelets) {
  const f = String(facelets ?? '');
  if (!/^[URFDLB]{54}$/.test(f)) return { error: 'a cube state that is not 54 stickers of six colours' };
  if (CENTRES.some((c) => f[c] !== FACES[faceOf(c)])) return { error: 'a cube state whose centres are not where a cube has them' };
  const cube = { cp: [], co: [], ep: [], eo: [] };
  for (let i = 0; i < 8; i++) {
    const seen = colours(f, CORNER_STICKERS[i]);
    const o = [0, 1, 2].find((k) => seen[k] === 'U' || seen[k] === 'D');
    const j = o === undefined ? -1 : HOME_CORNERS.indexOf(seen.slice(o) + seen.slice(0, o));
    if (j < 0) return { error: 'a cube state with a corner no cube has' };
    cube.cp.push(j);
    cube.co.push(o);
  }
  for (let i = 0; i < 12; i++) {
    const seen = colours(f, EDGE_STICKERS[i]);
    const j = HOME_EDGES.indexOf(seen);
    const k = HOME_EDGES.indexOf(seen[1] + seen[0]);
    if (j < 0 && k < 0) return { error: 'a cube state with an edge no cube has' };
    cube.ep.push(j >= 0 ? j : k);
    cube.eo.push(j >= 0 ? 0 : 1);
  }
  const why = impossible(cube);
  return why ? { error: why } : { cube };
}

// Why pieces cannot be a turned cube, or '' when they can.
export function impossible({ cp, co, ep, eo }) {
  const isPerm = (p, n) => p.length === n && new Set(p).size === n && p.every((x) => Number.isInteger(x) && x >= 0 && x < n);
  if (!isPerm(cp, 8) || !isPerm(ep, 12)) return 'a cube state with a piece in two places';
  if (co.length !== 8 || co.some((x) => !(x >= 0 && x < 3)) || eo.length !== 12 || eo.some((x) => x !== 0 && x !== 1))
    return 'a cube state with a twist no piece can have';
  if (co.reduce((a, b) => a + b, 0) % 3) return 'a cube state with a corner twisted in place';
  if (eo.reduce((a, b) => a + b, 0) % 2) return 'a cube state with an edge flipped in place';
  if (permParity(cp) !== permParity(ep)) return 'a cube state with two pieces swapped';
  return '';
}

// A reported state checked: { state } in the page's form, or { error }.
export function checkedState(facelets) {
  const r = faceletsToCubies(facelets);
  return r.error ? r : { state: facelets };
}

export function checkedCubies(cube, corners, edges) {
  const why = impossible(cube);
  return why ? { error: why } : { state: cubiesToFacelets(cube, corners, edges) };
}
