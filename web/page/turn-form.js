// The "Turn the cube" field: pasted notation turns the cube, a bad token is
// named and nothing turns.
import { parseNotation } from '../model/notation.js';
import { $ } from '../view/dom.js';
import { app, turnCube } from './page-state.js';
import { animateTurn } from '../view/canvas-view.js';
import { announce } from '../view/spoken.js';
import { changed, showMessage } from './page-view.js';
import { remember } from './undo.js';
import { speed } from '../player/speed.js';

export function wireTurnForm() {
  $('turnForm').addEventListener('submit', (ev) => {
    ev.preventDefault();
    const input = $('turnInput');
    const read = parseNotation(app.N, input.value);
    if (!read.ok) {
      showTurnError(read.message);
      input.focus();
      return;
    }
    showTurnError('');
    input.value = '';
    if (!read.moves.length) return;
    remember();
    const before = app.state;
    turnCube(read.moves);
    const last = read.moves[read.moves.length - 1];
    if (read.moves.length === 1) animateTurn(last, before, speed());
    showMessage('');
    changed();
    announce(`Turned ${read.moves.length === 1 ? last : `${read.moves.length} moves`}.`);
  });
  $('turnInput').addEventListener('input', () => $('turnInput').hasAttribute('aria-invalid') && showTurnError(''));
}

export function showTurnError(text) {
  const input = $('turnInput');
  $('turnError').textContent = text;
  $('turnError').hidden = !text;
  if (text) input.setAttribute('aria-invalid', 'true');
  else input.removeAttribute('aria-invalid');
}

// What the field reads on this size of cube.
export function showTurnHelp(N) {
  $('turnHelp').textContent =
    N === 4
      ? "Faces U R F D L B; Rw two layers, r the inner slice alone; 2R 3Rw 2-3Rw blocks; M E S both inner slices; x y z; ' back, 2 twice; ( )3, [A, B], [A: B]."
      : N === 3
        ? "Faces U R F D L B; r or Rw two layers; M E S middle slices; x y z cube turns; ' back, 2 twice; ( )3, [A, B], [A: B]."
        : "Faces U R F D L B; x y z cube turns; ' back, 2 twice; ( )3, [A, B], [A: B].";
}
