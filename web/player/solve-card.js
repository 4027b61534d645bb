// The solve view's card and stage list, the one place that writes them: the
// title and summary of what is loaded, a row per stage, and the card for the
// position (the step and its moves, a stage already done, or the end, which
// whoever asked for the solution may describe).
import { isSolved } from '../model/sticker-cube.js';
import { show, stageMarks, stepCount } from './playback.js';
import { describeMove } from './move-words.js';
import { $, button, el } from '../view/dom.js';
import { goTo, onPlayer, player } from './player.js';
import { stepPicture } from '../view/case-picture.js';

export function wireSolveCard() {
  onPlayer('loaded', () => {
    $('solveTitle').textContent = player.title;
    $('solveSummary').textContent = player.solution.summary;
    renderStages();
  });
  onPlayer('moved', () => {
    renderCard();
    markStages();
  });
}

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
    head.addEventListener('click', () => goTo(player.model.starts[si], { visit: si }));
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
    const end = player.end;
    if (end) {
      card.replaceChildren(
        el('div', { className: 'card-stage', textContent: end.stage }),
        el('div', { className: 'big whole', textContent: end.big }),
        el('p', { className: 'muted', textContent: end.text }),
        end.action ? el('div', { className: 'row' }, button(end.action.label, end.action.run, { className: 'btn primary' })) : null,
      );
      return;
    }
    const total = player.model.total;
    card.replaceChildren(
      el('div', { className: 'card-stage', textContent: total ? 'Done' : 'Already solved' }),
      el('div', { className: 'big whole solved', textContent: isSolved(player.model.states[player.pos], player.model.N) ? 'Solved' : 'Done' }),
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
    b.addEventListener('click', () => goTo(m.position));
    movesRow.append(b, ' ');
  });
  const big = at.inside
    ? el('div', { className: 'big', textContent: at.move })
    : el('div', { className: 'big whole', textContent: step.moves.join(' ') });
  // A move button that had the focus hands it to its replacement.
  const focused = [...card.querySelectorAll('.mv')].indexOf(document.activeElement);
  // A step that plays a case of the algorithm sets shows the case's picture.
  const pic = stepPicture(player.model.N, player.model.states[at.moves[0].position - 1], step.name);
  card.replaceChildren(
    el('div', { className: 'card-stage', textContent: `Stage ${at.stage + 1} of ${sol.stages.length} · ${stage.name} · ${stepCount(step.moves)}` }),
    ...(pic ? [pic] : []),
    el('div', { className: 'alg-name', textContent: step.name }),
    big,
    movesRow,
    el('p', { className: 'explain', textContent: at.inside ? describeMove(at.move) : stage.goal }),
  );
  if (focused >= 0) (movesRow.children[focused] || movesRow.lastElementChild || $('nextBtn')).focus();
}
