// The page's canvas: the net and the 3D view drawn from the scene the page
// hands over (drawFrom), a turn animated on the 3D view, and the angle the
// 3D view looks from, which is the canvas's own.
import { geometry } from '../model/sticker-cube.js';
import { faceColours } from '../engine/solver.js';
import { DEFAULT_VIEW, drawCube, drawView3d, prepareCanvas } from './cube-canvas.js';

export const canvas = document.querySelector('.qp-canvas');

// The scene: { N, state, view ('paint' or 'solve'), faces (or null), highlight, arrow,
// outline, cursor, letters }, read at each drawing.
let sceneOf = () => null;
export const drawFrom = (fn) => (sceneOf = fn);
export const scene = () => sceneOf();

const own = { rects: [], turn: null, turnTimer: 0, camera: { ...DEFAULT_VIEW } };
// Where the last drawing put the net's stickers and the 3D view.
export const drawnRects = () => own.rects;
export function turnCamera(yaw, pitch) {
  own.camera = { yaw: own.camera.yaw + yaw, pitch: Math.max(-85, Math.min(85, own.camera.pitch + pitch)) };
}
export const resetCamera = () => (own.camera = { ...DEFAULT_VIEW });

const reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)');

// The canvas is first drawn once the page has been laid out and painted,
// in two tasks of its own: one makes the canvas's backing store and looks
// up its font, the next draws. Drawing while the scripts still run would
// force the layout early, and the first drawing pays for that set-up too:
// either way the page would open with one long task, which delays the
// first click.
let laidOut = false;

const turnNow = () => {
  if (!own.turn) return null;
  const t = Math.min(1, (performance.now() - own.turn.start) / own.turn.duration);
  return t < 1 ? { move: own.turn.move, from: own.turn.from, t } : null;
};

export function draw() {
  const sc = scene();
  if (!laidOut || !sc) return;
  const fixed = sc.view === 'paint' && sc.N % 2 === 1 ? new Set(geometry(sc.N).pieces.centres) : null;
  own.rects = drawCube(canvas, sc.N, sc.state, {
    highlight: sc.highlight,
    fixed,
    arrow: sc.arrow,
    outline: sc.view === 'paint' ? sc.outline : null,
    cursor: sc.view === 'paint' && document.activeElement === canvas ? sc.cursor : -1,
    letters: sc.letters,
    // Each face is named with the colour it gets when solved: a cube that
    // ends a solution turned over is named as it stands.
    faces: sc.faces || faceColours(sc.N, sc.state),
    view: own.camera,
    turn: turnNow(),
  });
}

// Only the 3D view moves (a turn's frame, a drag): the rest of the canvas
// stays as the last full drawing left it. A canvas resized since then has
// been cleared, so it gets a full drawing.
export function drawMoving() {
  const sc = scene();
  const v = own.rects && own.rects.view3d;
  const dpr = window.devicePixelRatio || 1;
  if (!v || canvas.width !== Math.max(1, Math.round(canvas.clientWidth * dpr)) ||
      canvas.height !== Math.max(1, Math.round(canvas.clientHeight * dpr))) return draw();
  drawView3d(canvas, sc.N, sc.state, v, { view: own.camera, turn: turnNow(), highlight: sc.highlight });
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
// No move stops the one turning.
export function animateTurn(move, from, movesPerMinute) {
  clearTimeout(own.turnTimer);
  own.turn = null;
  if (!move || reducedMotion.matches) return;
  const duration = Math.max(150, Math.min(250, (0.6 * 60000) / movesPerMinute));
  const turn = { move, from, start: performance.now(), duration };
  own.turn = turn;
  const frame = () => {
    if (own.turn !== turn) return;
    if (performance.now() - turn.start >= duration) return endTurn(turn);
    drawMoving();
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  own.turnTimer = setTimeout(() => endTurn(turn), duration + 20);
}

function endTurn(turn) {
  if (own.turn !== turn) return;
  own.turn = null;
  draw();
}
