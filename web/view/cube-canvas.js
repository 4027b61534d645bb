// Draws the cube on a canvas: the unfolded net (where painting happens), each
// face named with its colour, and a 3D view that can be turned by dragging
// and shows a layer turning. Sticker fills are opaque, so what is read back
// from the canvas is exactly the sticker colours; every mark drawn over a
// sticker takes the ink that stands out on that sticker's colour.
import * as cube from '../model/sticker-cube.js';
import * as paint from './painting.js';
const { COLOR_HEX, COLOR_NAMES, geometry, parseMove } = cube;
const { inkFor, COLOR_LETTERS } = paint;

const BG = '#14161c';
const GAP = '#05060a';
const LABEL = '#a3abbd';
// Net position (column, row) of each face U R F D L B.
const NET = [[1, 0], [2, 1], [1, 1], [1, 2], [0, 1], [3, 1]];
const FACE_WORDS = ['Up', 'Right', 'Front', 'Down', 'Left', 'Back'];

// The stickers on the layers a move turns.
function layerStickers(N, move) {
  let mv;
  try {
    mv = parseMove(N, move);
  } catch {
    return new Set();
  }
  const coords = new Set(mv.layers.map((l) => 2 * l - (N - 1)));
  const out = new Set();
  for (const s of geometry(N).stickers) if (coords.has(s.p[mv.axis])) out.add(s.i);
  return out;
}

const labelFont = (px) => `600 ${px}px system-ui, sans-serif`;

// The canvas at the size it is shown, in device pixels, with its context.
function sized(canvas) {
  const dpr = window.devicePixelRatio || 1;
  const w = Math.max(1, Math.round(canvas.clientWidth * dpr));
  const h = Math.max(1, Math.round(canvas.clientHeight * dpr));
  if (canvas.width !== w) canvas.width = w;
  if (canvas.height !== h) canvas.height = h;
  return { ctx: canvas.getContext('2d'), w, h };
}

// What a first drawing would pay before it draws anything: the backing
// store at its size, the context, and the lookup of the labels' font. The
// page does it in a task of its own before the first drawing.
function prepareCanvas(canvas) {
  const { ctx, w, h } = sized(canvas);
  ctx.fillStyle = BG;
  ctx.fillRect(0, 0, w, h);
  ctx.font = labelFont(12);
  ctx.measureText(FACE_WORDS.join(' · '));
}

function drawCube(canvas, N, state, opts = {}) {
  const { highlight = null, fixed = null } = opts;
  const { ctx, w, h } = sized(canvas);
  ctx.fillStyle = BG;
  ctx.fillRect(0, 0, w, h);

  // Each row of the net has a band above it for the faces' names.
  const BAND = 0.16;
  const cell = Math.floor(Math.min(w / 4, h / (3 * (1 + BAND))) * 0.97);
  const band = Math.round(cell * BAND);
  const rowH = cell + band;
  const ox = Math.floor((w - cell * 4) / 2);
  const oy = Math.floor((h - rowH * 3) / 2);
  const s = cell / N;
  const pad = Math.max(1, Math.round(s * 0.06));
  const rects = [];
  const n2 = N * N;
  for (let f = 0; f < 6; f++) {
    const fx = ox + NET[f][0] * cell;
    const fy = oy + NET[f][1] * rowH + band;
    ctx.fillStyle = GAP;
    ctx.fillRect(fx + 2, fy + 2, cell - 4, cell - 4);
    for (let r = 0; r < N; r++)
      for (let c = 0; c < N; c++) {
        const i = f * n2 + r * N + c;
        const x = Math.round(fx + c * s + pad + 2);
        const y = Math.round(fy + r * s + pad + 2);
        const size = Math.round(s - 2 * pad - 2);
        rects.push({ i, x, y, size });
        ctx.fillStyle = COLOR_HEX[state[i]];
        ctx.fillRect(x, y, size, size);
        const ink = inkFor(state[i]);
        if (highlight && highlight.has(i)) {
          ctx.strokeStyle = ink;
          ctx.lineWidth = Math.max(2, Math.round(s * 0.07));
          ctx.strokeRect(x + ctx.lineWidth * 1.5, y + ctx.lineWidth * 1.5, size - ctx.lineWidth * 3, size - ctx.lineWidth * 3);
        }
        if (opts.outline && opts.outline.has(i)) {
          ctx.strokeStyle = ink;
          ctx.lineWidth = Math.max(2, Math.round(s * 0.09));
          ctx.setLineDash([ctx.lineWidth * 1.5, ctx.lineWidth]);
          ctx.strokeRect(x + ctx.lineWidth, y + ctx.lineWidth, size - ctx.lineWidth * 2, size - ctx.lineWidth * 2);
          ctx.setLineDash([]);
        }
        if (opts.letters) {
          ctx.fillStyle = ink;
          ctx.font = `700 ${Math.max(9, Math.round(size * 0.42))}px system-ui, sans-serif`;
          ctx.textAlign = 'center';
          ctx.textBaseline = 'middle';
          ctx.fillText(COLOR_LETTERS[state[i]], x + size / 2, y + size / 2 + 1);
          ctx.textAlign = 'start';
        } else if (fixed && fixed.has(i)) {
          ctx.fillStyle = 'rgba(0,0,0,0.35)';
          ctx.beginPath();
          ctx.arc(x + size / 2, y + size / 2, size * 0.12, 0, Math.PI * 2);
          ctx.fill();
        }
        if (opts.cursor === i) {
          // Two frames, light outside dark, so the cursor shows on every colour.
          ctx.lineWidth = Math.max(2, Math.round(s * 0.06));
          ctx.strokeStyle = '#ffffff';
          ctx.strokeRect(x - ctx.lineWidth, y - ctx.lineWidth, size + ctx.lineWidth * 2, size + ctx.lineWidth * 2);
          ctx.strokeStyle = '#000000';
          ctx.strokeRect(x, y, size, size);
        }
      }
    // The face's name and the colour that belongs on it: as the caller says
    // (the page asks the solver), else its centre on odd sizes and its home
    // colour on even ones.
    const home = opts.faces ? opts.faces[f] : N % 2 ? state[f * n2 + (n2 - 1) / 2] : f;
    ctx.fillStyle = LABEL;
    ctx.font = labelFont(Math.max(11, Math.round(band * 0.62)));
    ctx.textBaseline = 'bottom';
    // A small net (the timer's preview) has no room for names: they would run
    // into the next face's.
    const name = `${FACE_WORDS[f]} · ${COLOR_NAMES[home]}`;
    if (ctx.measureText(name).width <= cell - 8) ctx.fillText(name, fx + 4, fy - Math.round(band * 0.12));
  }
  if (opts.arrow) drawArrow(ctx, N, opts.arrow, ox, oy, cell, rowH, band);
  const size3d = Math.min(cell * 2, rowH) * 0.98;
  const view = { x: ox + cell * 3 - size3d / 2, y: oy + rowH * 2 + (rowH - size3d) / 2, size: size3d };
  draw3d(ctx, N, opts.turn ? opts.turn.from : state, view, opts.view || DEFAULT_VIEW, opts.turn, highlight);
  rects.view3d = { x: view.x, y: view.y, size: view.size };
  return rects;
}

// A round arrow on the face the move's direction follows: clockwise for a
// plain turn, anticlockwise for a prime, with "2" inside for a half turn.
function drawArrow(ctx, N, move, ox, oy, cell, rowH, band) {
  let mv;
  try {
    mv = parseMove(N, move);
  } catch {
    return;
  }
  const f = mv.face;
  const cx = ox + NET[f][0] * cell + cell / 2;
  const cy = oy + NET[f][1] * rowH + band + cell / 2;
  const r = cell * 0.3;
  const cw = mv.amount !== 3;
  const a0 = -Math.PI * 0.75;
  const a1 = a0 + (cw ? 1 : -1) * Math.PI * 1.45;
  const tip = [cx + r * Math.cos(a1), cy + r * Math.sin(a1)];
  const dir = a1 + (cw ? Math.PI / 2 : -Math.PI / 2);
  const head = cell * 0.1;
  const path = () => {
    ctx.beginPath();
    ctx.arc(cx, cy, r, a0, a1, !cw);
    ctx.moveTo(tip[0] + head * Math.cos(dir), tip[1] + head * Math.sin(dir));
    ctx.lineTo(tip[0] + head * Math.cos(dir + 2.4), tip[1] + head * Math.sin(dir + 2.4));
    ctx.moveTo(tip[0] + head * Math.cos(dir), tip[1] + head * Math.sin(dir));
    ctx.lineTo(tip[0] + head * Math.cos(dir - 2.4), tip[1] + head * Math.sin(dir - 2.4));
  };
  ctx.lineCap = 'round';
  ctx.lineJoin = 'round';
  // Dark under light: the arrow reads on every sticker colour.
  for (const [style, width] of [['#000000', cell * 0.075], ['#ffffff', cell * 0.035]]) {
    ctx.strokeStyle = style;
    ctx.lineWidth = width;
    path();
    ctx.stroke();
  }
  if (mv.amount === 2) {
    ctx.font = `800 ${Math.round(cell * 0.22)}px system-ui, sans-serif`;
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    ctx.lineWidth = cell * 0.05;
    ctx.strokeStyle = '#000000';
    ctx.strokeText('2', cx, cy);
    ctx.fillStyle = '#ffffff';
    ctx.fillText('2', cx, cy);
    ctx.textAlign = 'start';
  }
  ctx.lineCap = 'butt';
}

// --- The 3D view -------------------------------------------------------------

// Yaw about the vertical axis, then pitch towards the viewer: the default
// shows the up, front and right faces.
const DEFAULT_VIEW = Object.freeze({ yaw: -38, pitch: 28 });

function rotateAbout(v, axis, a) {
  const c = Math.cos(a);
  const s = Math.sin(a);
  const [x, y, z] = v;
  if (axis === 0) return [x, y * c - z * s, y * s + z * c];
  if (axis === 1) return [x * c + z * s, y, -x * s + z * c];
  return [x * c - y * s, x * s + y * c, z];
}

function draw3d(ctx, N, state, box, view, turn, highlight) {
  const g = geometry(N);
  const yaw = (view.yaw * Math.PI) / 180;
  const pitch = (view.pitch * Math.PI) / 180;
  const toView = (v) => rotateAbout(rotateAbout(v, 1, yaw), 0, pitch);
  // Fits any orientation: the cube's corners are √3·N from its centre.
  const k = (box.size / 2 / (Math.sqrt(3) * N)) * 0.98;
  const cx = box.x + box.size / 2;
  const cy = box.y + box.size / 2;
  const screen = (v) => [cx + v[0] * k, cy - v[1] * k];

  let axis = -1;
  let angle = 0;
  let turning = null;
  if (turn) {
    try {
      const mv = parseMove(N, turn.move);
      axis = mv.axis;
      angle = (mv.quarter === 3 ? -1 : mv.quarter) * (Math.PI / 2) * turn.t;
      turning = new Set(mv.layers.map((l) => 2 * l - (N - 1)));
    } catch {
      turning = null;
    }
  }
  const moved = (p) => turning && turning.has(p[axis]);
  const place = (v, p) => toView(moved(p) ? rotateAbout(v, axis, angle) : v);

  // Cubies with their stickers, grouped: while a layer turns, the turning
  // block and the blocks on either side are drawn back to front as wholes.
  const cubies = new Map();
  for (const s of g.stickers) {
    const key = s.p.join(',');
    if (!cubies.has(key)) cubies.set(key, { p: s.p, stickers: [] });
    cubies.get(key).stickers.push(s);
  }
  const axisDepth = axis >= 0 ? toView(axis === 0 ? [1, 0, 0] : axis === 1 ? [0, 1, 0] : [0, 0, 1])[2] : 0;
  const group = (p) => (!turning ? 0 : moved(p) ? 1 : p[axis] < Math.min(...turning) ? 0 : 2);
  const groupDepth = (gi) => (gi - 1) * axisDepth;
  const list = [...cubies.values()].map((c) => ({ ...c, g: group(c.p), z: place(c.p, c.p)[2] }));
  list.sort((a, b) => groupDepth(a.g) - groupDepth(b.g) || a.z - b.z);

  const AXES = [[1, 0, 0], [0, 1, 0], [0, 0, 1]];
  const quad = (centre, n, half, p) => {
    const ax = n[0] ? 0 : n[1] ? 1 : 2;
    const u = AXES[(ax + 1) % 3];
    const v = AXES[(ax + 2) % 3];
    const pts = [[-1, -1], [1, -1], [1, 1], [-1, 1]].map(([a, b]) =>
      place([0, 1, 2].map((j) => centre[j] + (u[j] * a + v[j] * b) * half), p),
    );
    return pts;
  };
  const fill = (pts, style) => {
    ctx.fillStyle = style;
    ctx.beginPath();
    pts.forEach((q, j) => {
      const [sx, sy] = screen(q);
      if (j) ctx.lineTo(sx, sy);
      else ctx.moveTo(sx, sy);
    });
    ctx.closePath();
    ctx.fill();
  };
  for (const c of list) {
    for (const n of [[1, 0, 0], [-1, 0, 0], [0, 1, 0], [0, -1, 0], [0, 0, 1], [0, 0, -1]]) {
      const nn = moved(c.p) ? rotateAbout(n, axis, angle) : n;
      if (toView(nn)[2] <= 0.001) continue;
      const centre = c.p.map((x, j) => x + n[j]);
      fill(quad(centre, n, 1, c.p), GAP);
      const st = c.stickers.find((s) => s.n[0] === n[0] && s.n[1] === n[1] && s.n[2] === n[2]);
      if (!st) continue;
      const pts = quad(centre.map((x, j) => x + n[j] * 0.01), n, 0.86, c.p);
      fill(pts, COLOR_HEX[state[st.i]]);
      if (highlight && highlight.has(st.i) && !turn) {
        ctx.strokeStyle = inkFor(state[st.i]);
        ctx.lineWidth = Math.max(1.5, k * 0.16);
        ctx.beginPath();
        quad(centre.map((x, j) => x + n[j] * 0.01), n, 0.55, c.p).forEach((q, j) => {
          const [sx, sy] = screen(q);
          if (j) ctx.lineTo(sx, sy);
          else ctx.moveTo(sx, sy);
        });
        ctx.closePath();
        ctx.stroke();
      }
    }
  }
}

// Redraws the 3D view alone, in the square the last full drawing gave it
// (`rects.view3d`). A turn's frames and a drag change nothing else, and a
// canvas repaints only what was drawn on: a fraction of the page's pixels
// per frame instead of the whole net with its text.
function drawView3d(canvas, N, state, box, opts = {}) {
  const ctx = canvas.getContext('2d');
  const x0 = Math.floor(box.x);
  const y0 = Math.floor(box.y);
  const w = Math.ceil(box.x + box.size) - x0;
  const h = Math.ceil(box.y + box.size) - y0;
  ctx.save();
  ctx.beginPath();
  ctx.rect(x0, y0, w, h);
  ctx.clip();
  ctx.fillStyle = BG;
  ctx.fillRect(x0, y0, w, h);
  draw3d(ctx, N, opts.turn ? opts.turn.from : state, box, opts.view || DEFAULT_VIEW, opts.turn, opts.highlight || null);
  ctx.restore();
}

function stickerAt(rects, x, y) {
  const hit = rects.find((r) => x >= r.x && x < r.x + r.size && y >= r.y && y < r.y + r.size);
  return hit ? hit.i : -1;
}

export { drawCube, drawView3d, prepareCanvas, stickerAt, layerStickers, DEFAULT_VIEW };
