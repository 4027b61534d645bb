// Turning the 3D view: a drag on it, or Shift with an arrow key in either view.
import { $, inField } from './dom.js';
import { canvas, draw, drawMoving, drawnRects, resetCamera, turnCamera } from './canvas-view.js';

// A drag on the 3D view turns it; it never paints (the paint view reads `moved`).
export const drag = { on: false, moved: false, x: 0, y: 0 };

export function wireViewTurns() {
  canvas.addEventListener('pointerdown', (ev) => {
    drag.moved = false;
    const v = drawnRects().view3d;
    const r = canvas.getBoundingClientRect();
    const dpr = window.devicePixelRatio || 1;
    const x = (ev.clientX - r.left) * dpr;
    const y = (ev.clientY - r.top) * dpr;
    if (!v || x < v.x || y < v.y || x > v.x + v.size || y > v.y + v.size) return;
    drag.on = true;
    drag.x = ev.clientX;
    drag.y = ev.clientY;
    canvas.setPointerCapture(ev.pointerId);
  });
  canvas.addEventListener('pointermove', (ev) => {
    if (!drag.on) return;
    const dx = ev.clientX - drag.x;
    const dy = ev.clientY - drag.y;
    if (Math.abs(dx) + Math.abs(dy) < 2) return;
    drag.moved = true;
    drag.x = ev.clientX;
    drag.y = ev.clientY;
    turnCamera(dx * 0.6, dy * 0.6);
    drawMoving();
  });
  canvas.addEventListener('pointerup', () => {
    drag.on = false;
  });
  $('resetViewBtn').addEventListener('click', () => {
    resetCamera();
    draw();
  });
}

// Shift with the arrow keys turns the view as a drag does, outside fields.
const VIEW_KEYS = { ArrowLeft: [-15, 0], ArrowRight: [15, 0], ArrowUp: [0, -15], ArrowDown: [0, 15] };
export function viewTurnKeys(ev) {
  const step = VIEW_KEYS[ev.key];
  if (!step || !ev.shiftKey || ev.ctrlKey || ev.metaKey || ev.altKey || inField(ev.target)) return false;
  turnCamera(step[0], step[1]);
  drawMoving();
  ev.preventDefault();
  return true;
}
