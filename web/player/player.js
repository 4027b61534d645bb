// The player's state and controller: a solution loaded, the position in it,
// play and pause at the slider's speed, stepping and seeking, and its keys.
// The card, the stage list and the timeline draw themselves from it when
// told (onPlayer), and so does the page, which shows the cube of each
// position; the rules of positions live in the DOM-free playback model.
import { invertMove } from '../model/sticker-cube.js';
import { clamp, layout, moveInto, progressLabel } from './playback.js';
import { $, inField } from '../view/dom.js';
import { animateTurn } from '../view/canvas-view.js';
import { announce } from '../view/spoken.js';
import { showSpeed, speed } from './speed.js';

export const player = {
  solution: null,
  model: null,
  kind: 'practice', // 'solve': the page's own solution of its cube
  visit: -1, // a stage the user picked, shown while the position is its start
  pos: 0,
  timer: 0,
  onEnd: null,
  end: null, // what the card shows at the end, when the one who asked says so
  ended: false,
  loads: 0,
};

const listeners = { loaded: [], moved: [] };
// 'loaded': a new solution is in; 'moved': the position changed, and the
// cube to show is player.model.states[player.pos], with moveInto's move.
export function onPlayer(event, fn) {
  listeners[event].push(fn);
}

// `solution` played on the N×N cube `start`.
export function load(N, start, solution, { title, onEnd = null, end = null, kind = 'practice' } = {}) {
  player.solution = solution;
  player.loads += 1;
  player.model = layout(N, start, solution);
  player.kind = kind;
  player.title = title;
  player.onEnd = onEnd;
  player.end = end;
  player.pos = 0;
  player.visit = -1;
  player.ended = false;
  animateTurn(null);
  const none = player.model.total === 0;
  for (const id of ['playBtn', 'prevBtn', 'nextBtn']) $(id).disabled = none;
  for (const fn of listeners.loaded) fn();
  seek(0);
  $('solveTitle').focus();
}

// Nothing loaded any more: the page went back to painting.
export function unload() {
  player.solution = null;
}

export function seek(p, { visit = -1 } = {}) {
  const m = player.model;
  const prev = player.pos;
  player.pos = clamp(m, p);
  player.visit = visit;
  const into = moveInto(m, player.pos);
  if (player.pos === prev + 1) animateTurn(into, m.states[prev], speed());
  else if (player.pos === prev - 1) animateTurn(invertMove(m.timeline[prev - 1].move), m.states[prev], speed());
  else animateTurn(null);
  for (const fn of listeners.moved) fn();
  const label = progressLabel(m, player.pos);
  if (player.pos !== prev) announce(into && player.pos === prev + 1 ? `${label}: ${into}` : label, { throttle: !!player.timer });
  if (player.pos === m.total && !player.ended) {
    player.ended = true;
    stopPlay();
    if (player.onEnd) player.onEnd();
  }
}

function tick() {
  if (player.pos >= player.model.total) return stopPlay();
  showSpeed();
  seek(player.pos + 1);
  if (player.timer) player.timer = setTimeout(tick, 60000 / speed());
}

export function play() {
  if (player.timer) return stopPlay();
  if (!player.solution || !player.model.total) return;
  if (player.pos >= player.model.total) seek(0);
  $('playBtn').textContent = 'Pause';
  player.timer = setTimeout(tick, Math.min(400, 60000 / speed()));
}

export function stopPlay() {
  clearTimeout(player.timer);
  player.timer = 0;
  $('playBtn').textContent = 'Play';
}

// A user's pick of a position stops the playing first.
export function goTo(p, opts) {
  stopPlay();
  seek(p, opts);
}

export function wirePlayer() {
  $('playBtn').addEventListener('click', play);
  $('nextBtn').addEventListener('click', () => player.solution && seek(player.pos + 1));
  $('prevBtn').addEventListener('click', () => {
    stopPlay();
    if (player.solution) seek(player.pos - 1);
  });
  $('speed').addEventListener('input', showSpeed);
  // A hidden window plays nothing: the player keeps its place, still
  // "playing" (a timer id of -1), and goes on when the window is shown again.
  document.addEventListener('visibilitychange', () => {
    if (!player.timer) return;
    clearTimeout(player.timer);
    player.timer = document.hidden ? -1 : setTimeout(tick, Math.min(400, 60000 / speed()));
  });
}

// In the solve view, outside fields: Space plays and pauses, ← and → step,
// Home and End go to the ends.
export function playerKeys(ev) {
  // A slider has no use for Space (the speed slider keeps the focus after a
  // drag), so Space plays from there too; its arrows, Home and End stay its own.
  const slider = ev.target instanceof HTMLInputElement && ev.target.type === 'range';
  if (ev.ctrlKey || ev.metaKey || ev.altKey || (inField(ev.target) && !(slider && ev.key === ' '))) return false;
  if (!player.solution) return false;
  if (ev.shiftKey && ev.key.startsWith('Arrow')) return false;
  const p = player.pos;
  if (ev.key === ' ') {
    // Space on a focused button presses that button, as everywhere.
    if (ev.target instanceof HTMLButtonElement) return false;
    play();
  } else if (ev.key === 'Home') goTo(0);
  else if (ev.key === 'End') goTo(player.model.total);
  else if (ev.key === 'ArrowRight') seek(p + 1);
  else if (ev.key === 'ArrowLeft') goTo(p - 1);
  else return false;
  ev.preventDefault();
  return true;
}
