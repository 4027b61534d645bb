// The page's glue: paint or scramble a cube, solve it stage by stage, play the
// solution back, and practise. Everything the buttons do happens at once in
// their click handlers, so the page state is always what it shows. The rules
// behind the views live in their own modules (notation, player, paint,
// render); this file wires them to the document.
import * as cube from './model/sticker-cube.js';
import * as validation from './engine/validate.js';
import * as solver from './engine/solver.js';
import * as words from './view/move-words.js';
import * as notation from './model/notation.js';
import * as playback from './view/playback.js';
import * as painting from './view/painting.js';
import * as render from './view/cube-canvas.js';
import * as scrambler from './scramble/scrambler.js';
import * as practice from './practice/practice.js';
const { COLOR_HEX, COLOR_NAMES, applyMoves, geometry, invertMove, isSolved, solvedState } = cube;
const { nextScramble, describeScramble, startScrambler } = scrambler;
const { validate } = validation;
const { solve } = solver;
const { describeMove } = words;
const { parseNotation } = notation;
const { colourForKey, describeCube, moveCursor, paintSticker, stickerName } = painting;
const { drawCube, drawView3d, layerStickers, prepareCanvas, stickerAt, DEFAULT_VIEW } = render;

const $ = (id) => document.getElementById(id);
const el = (tag, props = {}, ...children) => {
  const e = Object.assign(document.createElement(tag), props);
  for (const c of children) if (c != null) e.append(c);
  return e;
};

const app = {
  N: 3,
  method: 'beginner',
  state: solvedState(3),
  // What the cube is, for its label: painted by hand or a scramble from
  // solved, then the moves turned since.
  origin: { painted: false, scramble: [], then: [] },
  paintColour: 2,
  rects: [],
  highlight: null,
  arrow: null,
  outline: null,
  cursor: 4,
  letters: false,
  view: 'paint',
  camera: { ...DEFAULT_VIEW },
  turn: null,
};

// --- Remembered between runs ------------------------------------------------------

const VIEW_KEY = 'qprism.view';

function saveView() {
  try {
    localStorage.setItem(
      VIEW_KEY,
      JSON.stringify({ N: app.N, method: app.method, speed: speed(), state: [...app.state], origin: app.origin, letters: app.letters }),
    );
  } catch {
    // Storage can be unavailable (private sessions); the page works without it.
  }
}

// What was saved, if it still describes a real cube of a size we have.
function savedView() {
  try {
    const v = JSON.parse(localStorage.getItem(VIEW_KEY));
    if (!v || ![2, 3, 4].includes(v.N)) return null;
    const ok = Array.isArray(v.state) && v.state.length === 6 * v.N * v.N && v.state.every((c) => Number.isInteger(c) && c >= 0 && c < 6);
    const moves = (list) => Array.isArray(list) && list.every((m) => typeof m === 'string');
    return {
      N: v.N,
      method: v.method === 'speed' ? 'speed' : 'beginner',
      speed: Number(v.speed),
      state: ok ? Uint8Array.from(v.state) : null,
      origin: ok && v.origin && moves(v.origin.scramble) && moves(v.origin.then) ? { painted: !!v.origin.painted, scramble: v.origin.scramble, then: v.origin.then } : null,
      letters: v.letters === true,
    };
  } catch {
    return null;
  }
}

// --- Undo ------------------------------------------------------------------------

const history = { undo: [], redo: [] };
const snapshot = () => ({ N: app.N, state: app.state, origin: app.origin });

// Called before every change to the painted cube, so it can be taken back.
function remember() {
  history.undo.push(snapshot());
  if (history.undo.length > 200) history.undo.shift();
  history.redo = [];
  markUndo();
}

function restore(from, to) {
  if (!from.length || app.view !== 'paint') return;
  to.push(snapshot());
  const s = from.pop();
  if (s.N !== app.N) setSize(s.N, { keepHistory: true });
  app.state = s.state;
  app.origin = s.origin;
  app.highlight = null;
  showMessage('');
  changed();
}

const undo = () => restore(history.undo, history.redo);
const redo = () => restore(history.redo, history.undo);

function markUndo() {
  $('undoBtn').disabled = !history.undo.length;
  $('redoBtn').disabled = !history.redo.length;
}

// --- Drawing ----------------------------------------------------------------

const canvas = document.querySelector('.qp-canvas');
const reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)');

// The canvas is first drawn once the page has been laid out and painted,
// in two tasks of its own: one makes the canvas's backing store and looks
// up its font, the next draws. Drawing while the scripts still run would
// force the layout early, and the first drawing pays for that set-up too:
// either way the page would open with one long task, which delays the
// first click.
let laidOut = false;

function draw() {
  if (!laidOut) return;
  const fixed = app.view === 'paint' && app.N % 2 === 1 ? new Set(geometry(app.N).pieces.centres) : null;
  const turn = app.turn ? { move: app.turn.move, from: app.turn.from, t: Math.min(1, (performance.now() - app.turn.start) / app.turn.duration) } : null;
  app.rects = drawCube(canvas, app.N, app.state, {
    highlight: app.highlight,
    fixed,
    arrow: app.arrow,
    outline: app.view === 'paint' ? app.outline : null,
    cursor: app.view === 'paint' && document.activeElement === canvas ? app.cursor : -1,
    letters: app.letters,
    view: app.camera,
    turn: turn && turn.t < 1 ? turn : null,
  });
}

// Only the 3D view moves (a turn's frame, a drag): the rest of the canvas
// stays as the last full drawing left it. A canvas resized since then has
// been cleared, so it gets a full drawing.
function drawMoving() {
  const v = app.rects && app.rects.view3d;
  const dpr = window.devicePixelRatio || 1;
  if (!v || canvas.width !== Math.max(1, Math.round(canvas.clientWidth * dpr)) ||
      canvas.height !== Math.max(1, Math.round(canvas.clientHeight * dpr))) return draw();
  const turn = app.turn ? { move: app.turn.move, from: app.turn.from, t: Math.min(1, (performance.now() - app.turn.start) / app.turn.duration) } : null;
  drawView3d(canvas, app.N, app.state, v, { view: app.camera, turn: turn && turn.t < 1 ? turn : null, highlight: app.highlight });
}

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

// Shows a move turning on the 3D view. A timer ends the turn even where
// animation frames do not run (a window off screen), so a picture taken
// a moment later never catches a half-turned layer.
function animateTurn(move, from) {
  clearTimeout(app.turnTimer);
  app.turn = null;
  if (!move || reducedMotion.matches) return;
  const duration = Math.max(150, Math.min(250, (0.6 * 60000) / speed()));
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

// Everything that follows the cube: its picture, its label, its text for
// screen readers, and what is remembered.
function changed() {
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

function cubeLabel() {
  const { painted, scramble, then } = app.origin;
  if (isSolved(app.state, app.N)) return 'Solved';
  const after = then.length ? then.join(' ') : '';
  if (painted) return after ? `Painted by hand, then ${after}` : 'Painted by hand';
  if (!scramble.length) return after ? `From solved: ${after}` : '—';
  return after ? `${scramble.join(' ')} · then ${after}` : scramble.join(' ');
}

function setOrigin({ painted = false, scramble = [], then = [], kind = '' }) {
  app.origin = { painted, scramble: [...scramble], then: [...then], kind };
}

function describeCanvas() {
  const size = `${app.N}×${app.N}`;
  const text = `The ${size} cube${isSolved(app.state, app.N) ? ', solved' : ''}: ${describeCube(app.N, app.state)}`;
  if (app.view === 'paint') {
    canvas.setAttribute('role', 'application');
    canvas.setAttribute('aria-roledescription', 'sticker grid');
    canvas.tabIndex = 0;
    canvas.setAttribute('aria-label', `${size} cube to paint. Arrow keys move the sticker cursor; 1 to 6 or a colour's initial paints it.`);
    $('canvasText').textContent = `${stickerName(app.N, app.cursor)}: ${COLOR_NAMES[app.state[app.cursor]]}. ${text}`;
  } else {
    canvas.setAttribute('role', 'img');
    canvas.removeAttribute('aria-roledescription');
    canvas.removeAttribute('tabindex');
    canvas.setAttribute('aria-label', text);
    $('canvasText').textContent = '';
  }
}

// One short message at a time for screen readers; while a solution plays
// fast, the latest move is read at most about once a second.
const speaker = { last: 0, timer: 0, text: '' };
function announce(text, { throttle = false } = {}) {
  speaker.text = text;
  clearTimeout(speaker.timer);
  const wait = throttle ? speaker.last + 1000 - performance.now() : 0;
  const say = () => {
    speaker.last = performance.now();
    $('announce').textContent = speaker.text;
  };
  if (wait > 0) speaker.timer = setTimeout(say, wait);
  else say();
}

// --- Size, method, views ---------------------------------------------------------

function setSize(N, { keepHistory = false } = {}) {
  practice.leave();
  if (!keepHistory) remember();
  stopPlay();
  app.N = N;
  app.state = solvedState(N);
  setOrigin({});
  app.highlight = null;
  app.arrow = null;
  app.outline = null;
  app.turn = null;
  app.cursor = Math.floor((N * N) / 2) + 2 * N * N;
  player.solution = null;
  showView('paint');
  showMessage('');
  showTurnError('');
  $('turnHelp').textContent =
    N === 4
      ? "Faces U R F D L B; Rw two layers, r the inner slice alone; 2R 3Rw 2-3Rw blocks; M E S both inner slices; x y z; ' back, 2 twice; ( )3, [A, B], [A: B]."
      : N === 3
        ? "Faces U R F D L B; r or Rw two layers; M E S middle slices; x y z cube turns; ' back, 2 twice; ( )3, [A, B], [A: B]."
        : "Faces U R F D L B; x y z cube turns; ' back, 2 twice; ( )3, [A, B], [A: B].";
  markChoices();
  changed();
}

function setMethod(m) {
  const again = app.method !== m && app.view === 'solve' && player.kind === 'solve';
  app.method = m;
  markChoices();
  saveView();
  // The solution on show must be one for the method that is marked.
  if (again) {
    app.state = player.model.states[0];
    solveNow();
  }
}

function markChoices() {
  for (const b of document.querySelectorAll('[data-size]')) b.setAttribute('aria-pressed', String(Number(b.dataset.size) === app.N));
  for (const b of document.querySelectorAll('[data-method]')) b.setAttribute('aria-pressed', String(b.dataset.method === app.method));
  practice.refresh();
}

function showView(v) {
  app.view = v;
  $('paint').hidden = v !== 'paint';
  $('solveView').hidden = v !== 'solve';
  $('canvasHint').textContent =
    v === 'paint'
      ? 'Pick a colour, then click stickers (or use the arrow keys and 1–6) to paint your own cube. Drag the 3D view, or press Shift with an arrow key, to turn it.'
      : 'Follow the card: each step names its algorithm. Space plays, ← → step, Home and End go to the ends; Shift with an arrow key turns the 3D view.';
  describeCanvas();
  draw();
}

function showMessage(text) {
  const m = $('paintMsg');
  m.textContent = text;
  m.hidden = !text;
}

function showTurnError(text) {
  const input = $('turnInput');
  $('turnError').textContent = text;
  $('turnError').hidden = !text;
  if (text) input.setAttribute('aria-invalid', 'true');
  else input.removeAttribute('aria-invalid');
}

// --- Painting ----------------------------------------------------------------

function buildPalette() {
  const pal = $('palette');
  COLOR_HEX.forEach((hex, c) => {
    const b = el('button', { type: 'button', className: 'swatch', title: `${COLOR_NAMES[c]} (${c + 1})` });
    b.style.background = hex;
    b.setAttribute('role', 'radio');
    b.setAttribute('aria-label', COLOR_NAMES[c]);
    b.addEventListener('click', () => pickColour(c));
    pal.append(b);
  });
  // One tab stop for the group; the arrows choose within it.
  pal.addEventListener('keydown', (ev) => {
    const step = { ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1 }[ev.key];
    const to = step ? (app.paintColour + step + 6) % 6 : ev.key === 'Home' ? 0 : ev.key === 'End' ? 5 : -1;
    if (to < 0) return;
    ev.preventDefault();
    pickColour(to);
    pal.children[to].focus();
  });
  markPalette();
}

function pickColour(c) {
  app.paintColour = c;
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
  app.state = out.state;
  if (!app.origin.painted) setOrigin({ painted: true });
  app.highlight = null;
  app.arrow = null;
  app.outline = null;
  showMessage('');
  changed();
}

canvas.addEventListener('click', (ev) => {
  if (app.view !== 'paint' || drag.moved) return;
  const r = canvas.getBoundingClientRect();
  const dpr = window.devicePixelRatio || 1;
  const i = stickerAt(app.rects, (ev.clientX - r.left) * dpr, (ev.clientY - r.top) * dpr);
  if (i < 0) return;
  app.cursor = i;
  paintAt(i, app.paintColour);
});

canvas.addEventListener('keydown', (ev) => {
  if (app.view !== 'paint' || ev.ctrlKey || ev.metaKey || ev.altKey || (ev.shiftKey && ev.key.startsWith('Arrow'))) return;
  const next = moveCursor(app.N, app.cursor, ev.key);
  const colour = ev.key === 'Enter' || ev.key === ' ' ? app.paintColour : colourForKey(ev.key);
  if (next !== app.cursor) {
    app.cursor = next;
    describeCanvas();
    announce(`${stickerName(app.N, next)}: ${COLOR_NAMES[app.state[next]]}`);
    draw();
  } else if (colour >= 0) {
    pickColour(colour);
    paintAt(app.cursor, colour);
    announce(`${stickerName(app.N, app.cursor)}: ${COLOR_NAMES[app.state[app.cursor]]}`);
  } else if (!ev.key.startsWith('Arrow')) return;
  ev.preventDefault();
});
canvas.addEventListener('focus', draw);
canvas.addEventListener('blur', draw);

// Dragging on the 3D view turns it; it never paints.
const drag = { on: false, moved: false, x: 0, y: 0 };
canvas.addEventListener('pointerdown', (ev) => {
  drag.moved = false;
  const v = app.rects.view3d;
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
  app.camera = { yaw: app.camera.yaw + dx * 0.6, pitch: Math.max(-85, Math.min(85, app.camera.pitch + dy * 0.6)) };
  drawMoving();
});
canvas.addEventListener('pointerup', () => {
  drag.on = false;
});

// --- Scramble, turns, solve ----------------------------------------------------

function scramble() {
  stopPlay();
  remember();
  const sc = nextScramble(app.N);
  const moves = sc.moves;
  app.state = applyMoves(app.N, solvedState(app.N), moves);
  setOrigin({ scramble: moves, kind: describeScramble(sc) });
  app.highlight = null;
  app.arrow = null;
  app.outline = null;
  showMessage('');
  changed();
}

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
  app.state = applyMoves(app.N, app.state, read.moves);
  const last = read.moves[read.moves.length - 1];
  if (read.moves.length === 1) animateTurn(last, before);
  app.origin = { ...app.origin, then: [...app.origin.then, ...read.moves] };
  app.highlight = layerStickers(app.N, last);
  app.arrow = last;
  app.outline = null;
  showMessage('');
  changed();
  announce(`Turned ${read.moves.length === 1 ? last : `${read.moves.length} moves`}.`);
});
$('turnInput').addEventListener('input', () => $('turnInput').hasAttribute('aria-invalid') && showTurnError(''));

function solveNow() {
  stopPlay();
  const check = validate(app.N, app.state);
  if (!check.ok) {
    app.outline = check.stickers ? new Set(check.stickers) : null;
    showMessage(`This cube cannot be solved as painted. ${check.message}`);
    draw();
    return;
  }
  app.outline = null;
  let solution;
  try {
    solution = solve(app.N, app.state, app.method);
  } catch (e) {
    showMessage(`Sorry, the solver failed: ${e.message}`);
    return;
  }
  const methodName = `${app.N}×${app.N} ${app.method === 'speed' ? 'speed method' : 'beginner method'}${app.N === 4 ? ', by reduction' : ''}`;
  load(solution, { title: `Solution · ${methodName}` });
  player.kind = 'solve';
}

// --- Playback ------------------------------------------------------------------

const { layout, clamp, positionAt, stageMarks, show, progressLabel, moveInto, movesText } = playback;

const player = {
  solution: null,
  model: null,
  kind: 'practice',
  visit: -1, // a stage the user picked, shown while the position is its start
  pos: 0,
  timer: 0,
  onEnd: null,
  endCard: null,
  ended: false,
};

function load(solution, { title, onEnd = null, endCard = null } = {}) {
  player.solution = solution;
  player.loads = (player.loads || 0) + 1;
  player.model = layout(app.N, app.state, solution);
  player.kind = 'practice';
  player.onEnd = onEnd;
  player.endCard = endCard;
  player.pos = 0;
  player.visit = -1;
  player.ended = false;
  app.turn = null;
  $('solveTitle').textContent = title;
  $('solveSummary').textContent = solution.summary;
  const none = player.model.total === 0;
  for (const id of ['playBtn', 'prevBtn', 'nextBtn']) $(id).disabled = none;
  $('timeline').setAttribute('aria-disabled', String(none));
  $('timeline').tabIndex = none ? -1 : 0;
  renderStages();
  showView('solve');
  seek(0);
  $('solveTitle').focus();
}

function seek(p, { visit = -1 } = {}) {
  const m = player.model;
  const prev = player.pos;
  player.pos = clamp(m, p);
  player.visit = visit;
  app.state = m.states[player.pos];
  const into = moveInto(m, player.pos);
  app.highlight = into ? layerStickers(app.N, into) : null;
  app.arrow = into;
  if (player.pos === prev + 1) animateTurn(into, m.states[prev]);
  else if (player.pos === prev - 1) animateTurn(invertMove(m.timeline[prev - 1].move), m.states[prev]);
  else animateTurn(null);
  const total = m.total;
  $('progressFill').style.width = `${total ? Math.round((player.pos / total) * 1000) / 10 : 100}%`;
  const label = progressLabel(m, player.pos);
  $('moveCount').textContent = label;
  const tl = $('timeline');
  tl.setAttribute('aria-valuemax', String(total));
  tl.setAttribute('aria-valuenow', String(player.pos));
  tl.setAttribute('aria-valuetext', label);
  renderCard();
  markStages();
  describeCanvas();
  draw();
  if (player.pos !== prev) announce(into && player.pos === prev + 1 ? `${label}: ${into}` : label, { throttle: !!player.timer });
  if (player.pos === total && !player.ended) {
    player.ended = true;
    stopPlay();
    if (player.onEnd) player.onEnd();
  }
}

const speed = () => Math.max(10, Number($('speed').value) || 90);
// A script may set the slider's value without an input event; the label follows at each step.
const showSpeed = () => ($('speedLabel').textContent = `${speed()} moves/min`);

function tick() {
  if (player.pos >= player.model.total) return stopPlay();
  showSpeed();
  seek(player.pos + 1);
  if (player.timer) player.timer = setTimeout(tick, 60000 / speed());
}

function play() {
  if (player.timer) return stopPlay();
  if (!player.solution || !player.model.total) return;
  if (player.pos >= player.model.total) seek(0);
  $('playBtn').textContent = 'Pause';
  player.timer = setTimeout(tick, Math.min(400, 60000 / speed()));
}

function stopPlay() {
  clearTimeout(player.timer);
  player.timer = 0;
  $('playBtn').textContent = 'Play';
}

// A hidden window plays nothing: the player keeps its place, still
// "playing" (a timer id of -1), and goes on when the window is shown again.
document.addEventListener('visibilitychange', () => {
  if (!player.timer) return;
  clearTimeout(player.timer);
  player.timer = document.hidden ? -1 : setTimeout(tick, Math.min(400, 60000 / speed()));
});

function renderStages() {
  const box = $('stages');
  box.replaceChildren();
  const marks = stageMarks(player.model, 0);
  player.solution.stages.forEach((stage, si) => {
    const head = el(
      'button',
      { type: 'button', className: 'stage-head' },
      el('span', { className: 'stage-num', textContent: String(si + 1) }),
      el('span', { className: 'stage-name', textContent: stage.name }),
      el('span', { className: 'stage-count', textContent: marks[si].count }),
    );
    head.addEventListener('click', () => {
      stopPlay();
      seek(player.model.starts[si], { visit: si });
    });
    box.append(el('div', { className: 'stage' }, head));
  });
  if (!player.solution.stages.length) box.append(el('p', { className: 'muted', textContent: 'Nothing to do: the cube is solved.' }));
}

function markStages() {
  const marks = stageMarks(player.model, player.pos, player.visit);
  [...$('stages').querySelectorAll('.stage')].forEach((row, si) => {
    const { current, past } = marks[si];
    if (current && !row.classList.contains('current')) row.scrollIntoView({ block: 'nearest' });
    row.classList.toggle('current', current);
    row.classList.toggle('past', past);
    if (current) row.firstChild.setAttribute('aria-current', 'step');
    else row.firstChild.removeAttribute('aria-current');
  });
}

function renderCard() {
  const card = $('card');
  const sol = player.solution;
  const at = show(player.model, player.pos, player.visit);
  if (at.kind === 'end' || at.kind === 'solved') {
    // The exercise owns the card at the end, also when the end is reached
    // again after stepping back.
    if (player.onEnd && player.ended) {
      if (player.endCard) player.endCard();
      return;
    }
    const total = player.model.total;
    card.replaceChildren(
      el('div', { className: 'card-stage', textContent: total ? 'Done' : 'Already solved' }),
      el('div', { className: 'big whole solved', textContent: isSolved(app.state, app.N) ? 'Solved' : 'Done' }),
      el('p', { className: 'muted', textContent: total ? `${sol.summary}. Press Play to watch it again.` : 'There is nothing to turn.' }),
    );
    return;
  }
  if (at.kind === 'already') {
    card.replaceChildren(
      el('div', { className: 'card-stage', textContent: `Stage ${at.stage + 1} of ${sol.stages.length} · ${at.name}` }),
      el('div', { className: 'big whole solved', textContent: 'Already done' }),
      el('p', { className: 'explain', textContent: `This cube needs no moves here. The goal: ${at.goal}` }),
    );
    return;
  }
  const stage = sol.stages[at.stage];
  const step = stage.steps[at.step];
  // Each move of the step is a button that shows the cube with it made.
  const movesRow = el('div', { className: 'alg mono', role: 'group' });
  movesRow.setAttribute('aria-label', `Moves of ${step.name}`);
  at.moves.forEach((m, k) => {
    const b = el('button', { type: 'button', className: m.done ? 'mv done' : m.next ? 'mv next' : 'mv', textContent: m.move });
    b.setAttribute('aria-label', `Go to move ${k + 1} of this step, ${m.move}`);
    b.addEventListener('click', () => {
      stopPlay();
      seek(m.position);
    });
    movesRow.append(b, ' ');
  });
  const big = at.inside
    ? el('div', { className: 'big', textContent: at.move })
    : el('div', { className: 'big whole', textContent: step.moves.join(' ') });
  // A move button that had the focus hands it to its replacement.
  const focused = [...card.querySelectorAll('.mv')].indexOf(document.activeElement);
  card.replaceChildren(
    el('div', { className: 'card-stage', textContent: `Stage ${at.stage + 1} of ${sol.stages.length} · ${stage.name} · ${movesText(step.moves.length)}` }),
    el('div', { className: 'alg-name', textContent: step.name }),
    big,
    movesRow,
    el('p', { className: 'explain', textContent: at.inside ? describeMove(at.move) : stage.goal }),
  );
  if (focused >= 0) (movesRow.children[focused] || movesRow.lastElementChild || $('nextBtn')).focus();
}

// The timeline: a click or a drag goes to that point of the solution.
(function wireTimeline() {
  const tl = $('timeline');
  let dragging = false;
  const goTo = (ev) => {
    if (!player.model || !player.model.total) return;
    const r = tl.getBoundingClientRect();
    stopPlay();
    seek(positionAt(player.model, (ev.clientX - r.left) / Math.max(1, r.width)));
  };
  tl.addEventListener('pointerdown', (ev) => {
    dragging = true;
    tl.setPointerCapture(ev.pointerId);
    goTo(ev);
  });
  tl.addEventListener('pointermove', (ev) => dragging && goTo(ev));
  tl.addEventListener('pointerup', () => (dragging = false));
  tl.addEventListener('pointercancel', () => (dragging = false));
})();

// --- Practice (web/practice.js) --------------------------------------------------

practice.init({
  size: () => app.N,
  method: () => app.method,
  scramble: (N) => nextScramble(N).moves,
  stopPlay: () => stopPlay(),
  card: () => $('card'),
  // A cube set up by practice: the scramble's playback turns it in from
  // solved, and a drill's set-up is where its label starts.
  play(state, solution, opts, origin = { scramble: [] }) {
    remember();
    app.state = state;
    setOrigin(origin);
    load(solution, opts);
  },
});

// --- Wiring --------------------------------------------------------------------

for (const b of document.querySelectorAll('[data-size]')) b.addEventListener('click', () => setSize(Number(b.dataset.size)));
for (const b of document.querySelectorAll('[data-method]')) b.addEventListener('click', () => setMethod(b.dataset.method));
$('scrambleBtn').addEventListener('click', scramble);
$('solveBtn').addEventListener('click', solveNow);
$('resetBtn').addEventListener('click', () => setSize(app.N));
$('undoBtn').addEventListener('click', undo);
$('redoBtn').addEventListener('click', redo);
$('lettersBox').addEventListener('change', () => {
  app.letters = $('lettersBox').checked;
  draw();
  saveView();
});
// Shift with the arrow keys turns the 3D view as a drag does, in either
// view, outside fields and while the timer does not own the keyboard.
const VIEW_KEYS = { ArrowLeft: [-15, 0], ArrowRight: [15, 0], ArrowUp: [0, -15], ArrowDown: [0, 15] };
document.addEventListener('keydown', (ev) => {
  const step = VIEW_KEYS[ev.key];
  if (!step || !ev.shiftKey || ev.ctrlKey || ev.metaKey || ev.altKey || inField(ev.target) || practice.ownsKeys()) return;
  app.camera = { yaw: app.camera.yaw + step[0], pitch: Math.max(-85, Math.min(85, app.camera.pitch + step[1])) };
  drawMoving();
  ev.preventDefault();
});
$('resetViewBtn').addEventListener('click', () => {
  app.camera = { ...DEFAULT_VIEW };
  draw();
});
$('backToPaint').addEventListener('click', () => {
  practice.leave();
  stopPlay();
  // The cube stays where the playback left it, and its label says so.
  const played = player.model ? player.model.timeline.slice(0, player.pos).map((t) => t.move) : [];
  // From solved, what was played is the scramble (a full-solve exercise).
  const { painted, scramble, then } = app.origin;
  if (played.length && !painted && !scramble.length && !then.length) setOrigin({ scramble: played });
  else if (played.length) app.origin = { ...app.origin, then: [...then, ...played] };
  app.highlight = null;
  app.arrow = null;
  app.turn = null;
  player.solution = null;
  showView('paint');
  changed();
  $('solveBtn').focus();
});
$('playBtn').addEventListener('click', play);
$('nextBtn').addEventListener('click', () => player.solution && seek(player.pos + 1));
$('prevBtn').addEventListener('click', () => {
  stopPlay();
  if (player.solution) seek(player.pos - 1);
});
$('speed').addEventListener('input', () => {
  showSpeed();
  saveView();
});
const inField = (t) => t instanceof HTMLInputElement || t instanceof HTMLTextAreaElement || t instanceof HTMLSelectElement || (t && t.isContentEditable);

// Undo and redo of the painted cube; inside a text field they stay the field's own.
document.addEventListener('keydown', (ev) => {
  if (!(ev.ctrlKey || ev.metaKey) || ev.altKey || inField(ev.target) || practice.ownsKeys()) return;
  const k = ev.key.toLowerCase();
  if (k === 'z' && !ev.shiftKey) undo();
  else if ((k === 'z' && ev.shiftKey) || k === 'y') redo();
  else return;
  ev.preventDefault();
});

// The desktop window's Edit menu owns Ctrl+Z there and asks the page first: true means the page
// took the command; false leaves it to the focused text field.
globalThis.qprismEdit = (command) => {
  if (inField(document.activeElement)) return false;
  if (practice.ownsKeys()) return true;
  if (command === 'undo') undo();
  else if (command === 'redo') redo();
  else return false;
  return true;
};

// The player's keys act in the solve view only, never in a field, and never
// while the timer is shown: then the timer owns the keyboard.
document.addEventListener('keydown', (ev) => {
  if (ev.defaultPrevented || ev.ctrlKey || ev.metaKey || ev.altKey || inField(ev.target)) return;
  if (practice.ownsKeys() || app.view !== 'solve' || !player.solution) return;
  if (ev.shiftKey && ev.key.startsWith('Arrow')) return;
  const p = player.pos;
  if (ev.key === ' ') {
    // Space on a focused button presses that button, as everywhere.
    if (ev.target instanceof HTMLButtonElement) return;
    play();
  } else if (ev.key === 'Home') {
    stopPlay();
    seek(0);
  } else if (ev.key === 'End') {
    stopPlay();
    seek(player.model.total);
  } else if (ev.key === 'ArrowRight') seek(p + 1);
  else if (ev.key === 'ArrowLeft') {
    stopPlay();
    seek(p - 1);
  } else return;
  ev.preventDefault();
});

// The drawer is a dialog (web/practice.js opens it, makes the page behind it
// inert, keeps Tab inside and gives the focus back): an exercise chosen in
// it takes the focus to its solution instead.
(function wireDrawerFocus() {
  const drawer = $('drawer');
  let loadsAtOpen = 0;
  new MutationObserver(() => {
    if (!drawer.hidden) {
      loadsAtOpen = player.loads || 0;
      return;
    }
    const started = (player.loads || 0) !== loadsAtOpen && app.view === 'solve';
    const lost = !document.activeElement || document.activeElement === document.body || document.activeElement.closest('[hidden]');
    if (started) $('solveTitle').focus();
    else if (lost) (app.view === 'solve' ? $('playBtn') : $('solveBtn')).focus();
  }).observe(drawer, { attributes: true, attributeFilter: ['hidden'] });
})();

buildPalette();
const saved = savedView();
if (saved) {
  app.method = saved.method;
  app.letters = saved.letters;
  if (saved.speed >= 20 && saved.speed <= 480) $('speed').value = String(saved.speed);
}
$('lettersBox').checked = app.letters;
showSpeed();
setSize(saved ? saved.N : 3, { keepHistory: true });
if (saved && saved.state) {
  app.state = saved.state;
  if (saved.origin) app.origin = saved.origin;
  changed();
}
history.undo = [];
markUndo();
// Scrambles are made ahead once the page is up, in slices between frames.
// The solver rehearses in the same slices first, so that the first Solve
// finds its tables built and its code compiled.
window.addEventListener('load', () => startScrambler(solver.rehearsal()), { once: true });
// The moment the page answers input; the benchmark reads it to time the start.
performance.mark('qp-ready');
// The engine may report the page loaded before its modules have run; the
// unattended modes wait for this before their first click.
globalThis.qprismWired = true;
