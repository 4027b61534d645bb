// A solve in full, over the timer's list: its time, penalty, date,
// scramble, the cube as scrambled and a comment; and the changes to one
// solve (a +2, a DNF, its deletion) from its detail, its row or the keys.
import { drawCube } from '../view/cube-canvas.js';
import { scrambledFrom } from '../scramble/hold.js';
import { $, button, el } from '../view/dom.js';
import { formatSolve } from './stats.js';
import { attempt, store } from './practice-store.js';
import { closeOverlay, overlay, phaseText, say } from './overlay.js';
import { app } from '../page/page-state.js';
import * as solveView from '../page/solve-view.js';
import { heldSolved } from '../scramble/hold.js';
import { applyMoves } from '../model/sticker-cube.js';
import { reconstructionText, solveBreakdown } from './solve-splits.js';

// A solve's stages, worked out once per solve, method and moves.
const breakdowns = new Map();
function breakdownOf(N, x) {
  const key = `${N}|${app.method}|${x.id}|${x.scramble}|${x.moves}`;
  if (!breakdowns.has(key)) {
    if (breakdowns.size > 50) breakdowns.clear();
    breakdowns.set(key, solveBreakdown(N, app.method, x));
  }
  return breakdowns.get(key);
}

const secs = (ms) => (ms == null ? '–' : (ms / 1000).toFixed(2));

// The stages of a solve with moves: a table beside the engine's, the
// reconstruction with its stages marked, and a replay in the player.
function stagesPart(N, x, n) {
  const b = breakdownOf(N, x);
  if (!b) return [];
  if (b.error) return [el('p', { className: 'small muted', textContent: `Its ${x.moves.split(' ').length} moves are kept, but cannot be split by stage: ${b.error}.` })];
  const head = el('tr', {}, ...['Stage', 'Time', 'Moves', 'TPS', 'Recognition', 'Trainer'].map((h) => el('th', { textContent: h })));
  const rows = b.stages.map((st) =>
    el('tr', {}, el('td', { textContent: st.name }), el('td', { className: 'mono', textContent: secs(st.ms) }), el('td', { textContent: String(st.moves) }),
      el('td', { textContent: st.tps == null ? '–' : st.tps.toFixed(2) }), el('td', { className: 'mono', textContent: secs(st.recognitionMs) }),
      el('td', { textContent: st.engine == null ? '–' : String(st.engine) })));
  const table = el('table', { className: 'tv-stats tv-splits-table', id: 'tvDetailSplits' }, head, ...rows);
  table.setAttribute('aria-label', `Solve ${n} by stage of the ${b.method} method, with the trainer's own moves per stage`);
  const said = b.solved
    ? `Split by the ${b.method} method; Trainer is the moves the trainer's own solution spends on each stage.`
    : `This reconstruction does not solve the cube: it kept its last stage for ${b.wrongAfter} moves and went wrong after move ${b.wrongAfter}. Only the stages it reached are shown.`;
  const replay = button('Replay in the player', () => replaySolve(N, x, b, n), { className: 'btn tiny', id: 'tvDetailReplay' });
  return [
    el('h4', { className: 'label', textContent: 'By stage' }),
    el('p', { className: `small ${b.solved ? 'muted' : 'bad'}`, id: 'tvDetailSolved', textContent: said }),
    table,
    el('pre', { className: 'mono small tv-recon', id: 'tvDetailRecon', textContent: reconstructionText(b) }),
    el('div', { className: 'row' }, replay),
  ];
}

// The solve in the page's player, from the scramble as the timer held it,
// its stages marked on the timeline; at its end the way back to the timer.
function replaySolve(N, x, b, n) {
  const start = applyMoves(N, heldSolved(N), x.scramble.split(/\s+/).filter(Boolean));
  closeOverlay();
  solveView.show(b.solution, {
    title: `Practice · Solve ${n} replayed`,
    from: start,
    end: {
      stage: b.solved ? 'Solved' : 'Not solved',
      big: `${b.solution.moveCount} moves`,
      text: b.solved ? 'Your solve, stage by stage.' : `It went wrong after move ${b.wrongAfter}.`,
      action: { label: 'Back to the timer', run: () => import('./timer-view.js').then((m) => m.openTimer(N)) },
    },
  });
}

// The solve the keys act on: the one whose detail is open, else the newest.
export function keyTarget() {
  const s = store.get(overlay.sessionId);
  if (!s || !s.solves.length) return null;
  const x = overlay.detailId ? s.byId.get(overlay.detailId) : s.solves[s.solves.length - 1];
  return x ? targetOf(s, x) : null;
}

export function targetOf(s, x) {
  return { s, x, n: s.solves.lastIndexOf(x) + 1 }; // from the end: most often a recent solve
}

export function penaltyFor(t, p) {
  if (!t) return say('No time in this session yet.');
  const next = t.x.penalty === p ? '' : p;
  const refused = attempt(() => store.setPenalty(t.s.id, t.x.id, next));
  overlay.render();
  if (refused) return say(refused);
  const now = store.get(t.s.id)?.byId.get(t.x.id);
  say(`Solve ${t.n}: ${next ? `${next} given` : `${p} taken back`}, now ${now ? formatSolve(now) : ''}. Z undoes it.`);
}

export function deleteOne(t) {
  if (!t) return say('No time in this session yet.');
  const refused = attempt(() => store.deleteSolve(t.s.id, t.x.id));
  if (overlay.detailId === t.x.id) closeDetail();
  overlay.render();
  say(refused ?? `Deleted solve ${t.n} (${formatSolve(t.x)}). Z or Undo brings it back.`);
}

export function openDetail(id) {
  overlay.detailId = id;
  renderDetail();
  $('tvDetail').focus();
}

// Escape closes the detail first; true when it did.
export function closeDetail() {
  const o = overlay;
  if (!o || o.kind !== 'timer' || !o.detailId) return false;
  const id = o.detailId;
  if (document.activeElement === $('tvComment')) $('tvComment').blur(); // keeps what was typed
  o.detailId = null;
  $('tvDetail').hidden = true;
  const row = o.root.querySelector(`[data-solve="${CSS.escape(id)}"]`);
  (row ?? o.root.querySelector('.tv-pad')).focus();
  return true;
}

export function renderDetail() {
  const o = overlay;
  const box = $('tvDetail');
  const s = store.get(o.sessionId);
  const x = s && o.detailId ? s.byId.get(o.detailId) : null;
  if (!x) {
    o.detailId = null;
    box.hidden = true;
    return;
  }
  const t = targetOf(s, x);
  const n = t.n;
  const had = box.contains(document.activeElement) ? document.activeElement.id || null : null;
  const row = (name, value, cls = '') => [el('dt', { textContent: name }), el('dd', { className: cls, textContent: value })];
  const comment = el('input', { id: 'tvComment', className: 'tv-name', maxLength: 2000, autocomplete: 'off', value: x.comment ?? '' });
  comment.addEventListener('change', () => {
    const refused = attempt(() => store.setComment(s.id, x.id, comment.value));
    say(refused ?? `Comment kept for solve ${n}.`);
    // The detail stays as it is: the comment is kept when Tab leaves the
    // field, and drawing the detail anew then would drop the focus out of it.
    o.keepDetail = true;
    try {
      o.render();
    } finally {
      o.keepDetail = false;
    }
  });
  const canvas = el('canvas', { className: 'tv-cube', id: 'tvDetailCube' });
  const moves = x.scramble ? x.scramble.split(/\s+/).filter(Boolean) : [];
  let state = null;
  try {
    // The stored scramble is read as the timer showed it: in competition hold.
    state = moves.length ? scrambledFrom(s.puzzle, moves) : null;
  } catch {
    // A scramble from another timer in a notation this page does not turn.
  }
  canvas.setAttribute('aria-label', state ? `The cube scrambled for solve ${n}, unfolded` : 'No picture');
  const pen = (p, label) => {
    const b = button(label, () => penaltyFor(t, p), { className: `btn tiny${x.penalty === p ? ' on' : ''}`, id: p === '+2' ? 'tvDetailPlus2' : 'tvDetailDnf' });
    b.setAttribute('aria-pressed', String(x.penalty === p));
    return b;
  };
  box.replaceChildren(
    el('div', { className: 'tv-times-head' },
      el('h3', { className: 'label', id: 'tvDetailTitle', textContent: `Solve ${n} of ${s.solves.length}` }),
      button('← List', closeDetail, { id: 'tvDetailBack', title: 'Back to the list (Escape)', className: 'btn tiny' })),
    el('dl', { className: 'tv-detail-facts' },
      ...row('Time', formatSolve(x), 'mono tv-detail-time'),
      ...row('Penalty', x.penalty || 'none'),
      ...(x.phases ? row('Phases', `${phaseText(x.phases, x.ms)} (${x.phases.length + 1} phases)`, 'mono') : []),
      ...(x.inspection != null ? row('Inspection', `${(x.inspection / 1000).toFixed(1)} s used`) : []),
      ...row('Date', new Date(x.at).toLocaleString()),
      ...row('Scramble', x.scramble || 'no scramble kept', 'mono')),
    el('label', { className: 'tv-field' }, 'Comment ', comment),
    el('div', { className: 'row' }, pen('+2', '+2 (2)'), pen('DNF', 'DNF (D)'), button('Delete (Del)', () => deleteOne(t), { className: 'btn tiny', id: 'tvDetailDelete' })),
    state ? canvas : el('p', { className: 'small muted', textContent: moves.length ? 'This scramble is not in a notation the page turns, so there is no picture.' : 'No scramble was kept with this time.' }),
    ...stagesPart(s.puzzle, x, n),
  );
  box.setAttribute('aria-labelledby', 'tvDetailTitle');
  box.hidden = false;
  // A control of the detail that had the focus has it again, drawn anew.
  if (had && !box.contains(document.activeElement)) (document.getElementById(had) ?? box).focus({ preventScroll: true });
  if (state) requestAnimationFrame(() => canvas.isConnected && drawCube(canvas, s.puzzle, state));
}
