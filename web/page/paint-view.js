// The paint view: the colour palette, painting stickers by click or keyboard,
// and the sticker cursor.
import { COLOR_HEX, COLOR_NAMES } from '../model/sticker-cube.js';
import { colourForKey, moveCursor, paintSticker, stickerName } from '../view/painting.js';
import { stickerAt } from '../view/cube-canvas.js';
import { $, el } from '../view/dom.js';
import { app, paintCube, setCursor, setPaintColour } from './page-state.js';
import { canvas, draw, drawnRects } from '../view/canvas-view.js';
import { announce, describeCanvas } from '../view/spoken.js';
import { changed, showMessage } from './page-view.js';
import { remember } from './undo.js';
import { drag } from '../view/view-turns.js';

export function wirePaintView() {
  const pal = $('palette');
  COLOR_HEX.forEach((hex, c) => {
    const b = el('button', { type: 'button', className: 'swatch', title: `${COLOR_NAMES[c]} (${c + 1})` });
    b.style.background = hex;
    b.setAttribute('role', 'radio');
    b.setAttribute('aria-label', COLOR_NAMES[c]);
    b.addEventListener('click', () => pickColour(c));
    pal.append(b);
  });
  markPalette();
  canvas.addEventListener('click', (ev) => {
    if (app.view !== 'paint' || drag.moved) return;
    const r = canvas.getBoundingClientRect();
    const dpr = window.devicePixelRatio || 1;
    const i = stickerAt(drawnRects(), (ev.clientX - r.left) * dpr, (ev.clientY - r.top) * dpr);
    if (i < 0) return;
    setCursor(i);
    paintAt(i, app.paintColour);
  });
}

function pickColour(c) {
  setPaintColour(c);
  markPalette();
}

function markPalette() {
  [...$('palette').children].forEach((b, c) => {
    b.setAttribute('aria-checked', String(c === app.paintColour));
    b.tabIndex = c === app.paintColour ? 0 : -1;
  });
}

function paintAt(i, colour) {
  const out = paintSticker(app.N, app.state, i, colour);
  if (out.refused) return showMessage(out.refused);
  if (out.same) return;
  remember();
  paintCube(out.state);
  showMessage('');
  changed();
}

// The palette is one tab stop; the arrows, Home and End choose within it.
// Shift with an arrow is left to the 3D view.
export function paletteKeys(ev) {
  const pal = $('palette');
  if (!(ev.target instanceof Node) || !pal.contains(ev.target) || (ev.shiftKey && ev.key.startsWith('Arrow'))) return false;
  const step = { ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1 }[ev.key];
  const to = step ? (app.paintColour + step + 6) % 6 : ev.key === 'Home' ? 0 : ev.key === 'End' ? 5 : -1;
  if (to < 0) return false;
  ev.preventDefault();
  pickColour(to);
  pal.children[to].focus();
  return true;
}

// On the focused net: arrows move the sticker cursor, 1–6 or a colour's
// initial paints, Enter or Space paints with the chosen colour.
export function stickerKeys(ev) {
  if (ev.target !== canvas || app.view !== 'paint' || ev.ctrlKey || ev.metaKey || ev.altKey || (ev.shiftKey && ev.key.startsWith('Arrow'))) return false;
  const next = moveCursor(app.N, app.cursor, ev.key);
  const colour = ev.key === 'Enter' || ev.key === ' ' ? app.paintColour : colourForKey(ev.key);
  if (next !== app.cursor) {
    setCursor(next);
    describeCanvas();
    announce(`${stickerName(app.N, next)}: ${COLOR_NAMES[app.state[next]]}`);
    draw();
  } else if (colour >= 0) {
    pickColour(colour);
    paintAt(app.cursor, colour);
    announce(`${stickerName(app.N, app.cursor)}: ${COLOR_NAMES[app.state[app.cursor]]}`);
  } else if (!ev.key.startsWith('Arrow')) return false;
  ev.preventDefault();
  return true;
}
