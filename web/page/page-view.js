// Which of the page's two views is up (paint or solve), the cube's label,
// and everything that follows a change to the cube.
import { isSolved } from '../model/sticker-cube.js';
import { $ } from '../view/dom.js';
import { app, setOrigin, setView, showPlayed } from './page-state.js';
import { draw, drawFrom } from '../view/canvas-view.js';
import { moveInto } from '../player/playback.js';
import { onPlayer, player } from '../player/player.js';
import { describeCanvas } from '../view/spoken.js';
import { saveView } from './saved-view.js';

// The canvas draws the page's cube as the page state has it.
drawFrom(() => app);

// A solution loaded is shown in the solve view, each position's cube on the canvas.
export function wirePageView() {
  onPlayer('loaded', () => showView('solve'));
  onPlayer('moved', () => {
    const m = player.model;
    showPlayed(m.states[player.pos], moveInto(m, player.pos), m.faces && m.faces[player.pos]);
    describeCanvas();
    draw();
  });
}

export function showView(v) {
  setView(v);
  $('paint').hidden = v !== 'paint';
  $('solveView').hidden = v !== 'solve';
  $('canvasHint').textContent =
    v === 'paint'
      ? 'Pick a colour, then click stickers (or use the arrow keys and 1–6) to paint your own cube. Drag the 3D view, or press Shift with an arrow key, to turn it.'
      : 'Follow the card: each step names its algorithm. Space plays, ← → step, Home and End go to the ends; Shift with an arrow key turns the 3D view.';
  describeCanvas();
  draw();
}

// Everything that follows the cube: its picture, its label, its text for
// screen readers, and what is remembered.
export function changed() {
  // A solved cube is where a new story starts: what was turned before it
  // no longer says how the cube came about.
  if (isSolved(app.state, app.N) && (app.origin.painted || app.origin.scramble.length || app.origin.then.length)) setOrigin({});
  draw();
  $('scrambleText').textContent = cubeLabel();
  // What kind of scramble it was, while the cube is still that scramble: the
  // 3×3 gets random turns instead of a random position until its tables exist.
  const kind = app.origin.kind && !app.origin.then.length && !isSolved(app.state, app.N) ? app.origin.kind : '';
  $('scrambleKind').textContent = kind;
  $('scrambleKind').hidden = !kind;
  describeCanvas();
  saveView();
}

// Turns made after the scramble are listed up to this many; beyond it the
// label counts them and shows the last few, so it stays a line or two.
const LISTED = 12;
const LAST = 6;

function cubeLabel() {
  const { painted, scramble, then } = app.origin;
  if (isSolved(app.state, app.N)) return 'Solved';
  const after = then.length > LISTED ? `${then.length} moves, the last … ${then.slice(-LAST).join(' ')}` : then.join(' ');
  if (painted) return after ? `Painted by hand, then ${after}` : 'Painted by hand';
  if (!scramble.length) return after ? `From solved: ${after}` : '—';
  return after ? `${scramble.join(' ')} · then ${after}` : scramble.join(' ');
}

export function showMessage(text) {
  const m = $('paintMsg');
  m.textContent = text;
  m.hidden = !text;
}
