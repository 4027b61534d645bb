// A case's picture as SVG: the top face seen from above with the top
// layer's side stickers around it (back at the top), grey where the case
// does not care; a pair case adds its front-right slot below, front and
// right stickers side by side. The picture itself comes from the case
// library (casePicture), from the case's own state.
import { COLOR_HEX, COLOR_NAMES } from '../model/sticker-cube.js';
import * as L from '../engine/case-library.js';
import { cornerTargets } from '../model/piece-lookup.js';

const NS = 'http://www.w3.org/2000/svg';
const GREY = '#4a4f5c';
const node = (tag, attrs) => {
  const e = document.createElementNS(NS, tag);
  for (const [k, v] of Object.entries(attrs)) e.setAttribute(k, v);
  return e;
};

// `label` names the case for a screen reader; the picture is one image.
function pictureSVG(pic, { size = 72, label = '' } = {}) {
  const n = pic.cells.length;
  const unit = 10;
  const side = unit * 0.45; // the side stickers are thin strips
  const pos = (k) => (k === 0 ? 0 : side + (k - 1) * unit);
  const len = (k) => (k === 0 || k === n - 1 ? side : unit);
  const full = side * 2 + (n - 2) * unit;
  const slotH = pic.slot ? unit * 2 + 4 : 0;
  const svg = node('svg', { viewBox: `-1 -1 ${full + 2} ${full + 2 + slotH}`, width: size, height: Math.round((size * (full + 2 + slotH)) / (full + 2)), role: 'img', class: 'case-pic' });
  if (label) svg.setAttribute('aria-label', label);
  const fill = (v) => (v === null ? GREY : COLOR_HEX[v]);
  for (let r = 0; r < n; r++)
    for (let c = 0; c < n; c++) {
      const v = pic.cells[r][c];
      if (v === undefined) continue;
      svg.append(node('rect', { x: pos(c) + 0.4, y: pos(r) + 0.4, width: len(c) - 0.8, height: len(r) - 0.8, rx: 1, fill: fill(v) }));
    }
  if (pic.slot) {
    const y0 = full + 4;
    // The slot as seen from the front-right corner: front stickers on the
    // left, right stickers on the right, top row above the bottom one.
    const x0 = full / 2 - unit;
    pic.slot.front.forEach((v, i) => svg.append(node('rect', { x: x0 + 0.4, y: y0 + i * unit * 0.9 + 0.4, width: unit - 0.8, height: unit * 0.9 - 0.8, rx: 1, fill: fill(v) })));
    pic.slot.right.forEach((v, i) => svg.append(node('rect', { x: x0 + unit + 0.4, y: y0 + i * unit * 0.9 + 0.4, width: unit - 0.8, height: unit * 0.9 - 0.8, rx: 1, fill: fill(v) })));
  }
  return svg;
}

// The picture for a step of a solution that plays a case of the library
// (its name says which: "OLL 27 / Sune (…)", "PLL T (…)", on the 2×2
// "CLL Sune 2 (…)"), drawn from the cube as it stands at the step's start
// and in its own colours; null for any other step.
function stepPicture(N, state, stepName) {
  const setId =
    N === 3 ? (/\bPLL [A-Z][a-z]? \(/.test(stepName) ? 'pll' : /\bOLL \d+( \/ [^(]+)? \(/.test(stepName) ? 'oll' : null) : N === 2 && /^CLL [^(]+ \(/.test(stepName) ? 'cll' : null;
  if (!setId) return null;
  // The library reads a cube held home; colours are renamed by the centres
  // (on the 2×2, by the down-back-left corner, which its solver never turns).
  const centre = N === 3 ? Array.from({ length: 6 }, (_, f) => state[f * 9 + 4]) : cornerTargets(2, state);
  const toHome = new Uint8Array(6);
  centre.forEach((c, f) => (toHome[c] = f));
  const home = Uint8Array.from(state, (c) => toHome[c]);
  const c = L.caseOfState(setId, home);
  if (!c) return null;
  const pic = L.casePicture(c, home);
  pic.cells = pic.cells.map((row) => row.map((v) => (v == null ? v : centre[v])));
  const svg = pictureSVG(pic, { size: 84, label: `Picture of ${c.name} on this cube` });
  svg.classList.add('case-card-pic');
  return svg;
}

// The colours of a picture in words, for a check by hand or a test.
const pictureWords = (pic) => pic.cells.map((row) => row.map((v) => (v === undefined ? ' ' : v === null ? '.' : COLOR_NAMES[v][0])).join('')).join('\n');

export { pictureSVG, pictureWords, stepPicture };
