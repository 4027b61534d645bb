// The page's canvas: the net and the 3D view drawn from the page state, and
// a turn animated on the 3D view.
import { geometry } from '../model/sticker-cube.js';
import { faceColours } from '../engine/solver.js';
import { drawCube, drawView3d, prepareCanvas } from './cube-canvas.js';
import { app } from '../page/page-state.js';

export const canvas = document.querySelector('.qp-canvas');
const reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)');

// The canvas is first drawn once the page has been laid out and painted,
// in two tasks of its own: one makes the canvas's backing store and looks
// up its font, the next draws. Drawing while the scripts still run would
// force the layout early, and the first drawing pays for that set-up too:
// either way the page would open with one long task, which delays the
// first click.
let laidOut = false;

const turnNow = () => {
  if (!app.turn) return null;
  const t = Math.min(1, (performance.now() - app.turn.start) / app.turn.duration);
  return t < 1 ? { move: app.turn.move, from: app.turn.from, t } : null;
};

export function draw() {
  if (!laidOut) return;
  const fixed = app.view === 'paint' && app.N % 2 === 1 ? new Set(geometry(app.N).pieces.centres) : null;
  app.rects = drawCube(canvas, app.N, app.state, {
    highlight: app.highlight,
    fixed,
    arrow: app.arrow,
    outline: app.view === 'paint' ? app.outline : null,
    cursor: app.view === 'paint' && document.activeElement === canvas ? app.cursor : -1,
    letters: app.letters,
    // Each face is named with the colour it gets when solved: a cube that
    // ends a solution turned over is named as it stands.
    faces: faceColours(app.N, app.state),
    view: app.camera,
    turn: turnNow(),
  });
}

// Only the 3D view moves (a turn's frame, a drag): the rest of the canvas
// stays as the last full drawing left it. A canvas resized since then has
// been cleared, so it gets a full drawing.
export function drawMoving() {
  const v = app.rects && app.rects.view3d;
  const dpr = window.devicePixelRatio || 1;
  if (!v || canvas.width !== Math.max(1, Math.round(canvas.clientWidth * dpr)) ||
      canvas.height !== Math.max(1, Math.round(canvas.clientHeight * dpr))) return draw();
  drawView3d(canvas, app.N, app.state, v, { view: app.camera, turn: turnNow(), highlight: app.highlight });
}

export function wireCanvas() {
  new ResizeObserver(() => {
    // Later resizes draw at once: a resized canvas is cleared, and it must
    // not be painted empty.
    if (laidOut) return draw();
    setTimeout(() => {
      prepareCanvas(canvas);
      setTimeout(() => {
        laidOut = true;
        draw();
      }, 0);
    }, 0);
  }).observe(canvas);
  canvas.addEventListener('focus', draw);
  canvas.addEventListener('blur', draw);
}

// Shows a move turning on the 3D view, at the player's speed. A timer ends
// the turn even where animation frames do not run (a window off screen), so
// a picture taken a moment later never catches a half-turned layer.
export function animateTurn(move, from, movesPerMinute) {
  clearTimeout(app.turnTimer);
  app.turn = null;
  if (!move || reducedMotion.matches) return;
  const duration = Math.max(150, Math.min(250, (0.6 * 60000) / movesPerMinute));
  const turn = { move, from, start: performance.now(), duration };
  app.turn = turn;
  const frame = () => {
    if (app.turn !== turn) return;
    if (performance.now() - turn.start >= duration) return endTurn(turn);
    drawMoving();
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  app.turnTimer = setTimeout(() => endTurn(turn), duration + 20);
}

function endTurn(turn) {
  if (app.turn !== turn) return;
  app.turn = null;
  draw();
}
