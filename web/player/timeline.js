// The solve view's timeline: the progress bar, "Move k of n", and a click or
// drag on it that goes to that point of the solution.
import { positionAt, progressLabel } from './playback.js';
import { $ } from '../view/dom.js';
import { goTo, onPlayer, player } from './player.js';

export function wireTimeline() {
  const tl = $('timeline');
  onPlayer('loaded', () => {
    const none = player.model.total === 0;
    tl.setAttribute('aria-disabled', String(none));
    tl.tabIndex = none ? -1 : 0;
  });
  onPlayer('moved', () => {
    const total = player.model.total;
    $('progressFill').style.width = `${total ? Math.round((player.pos / total) * 1000) / 10 : 100}%`;
    const label = progressLabel(player.model, player.pos);
    $('moveCount').textContent = label;
    tl.setAttribute('aria-valuemax', String(total));
    tl.setAttribute('aria-valuenow', String(player.pos));
    tl.setAttribute('aria-valuetext', label);
  });
  let dragging = false;
  const pick = (ev) => {
    if (!player.model || !player.model.total) return;
    const r = tl.getBoundingClientRect();
    goTo(positionAt(player.model, (ev.clientX - r.left) / Math.max(1, r.width)));
  };
  tl.addEventListener('pointerdown', (ev) => {
    dragging = true;
    tl.setPointerCapture(ev.pointerId);
    pick(ev);
  });
  tl.addEventListener('pointermove', (ev) => dragging && pick(ev));
  tl.addEventListener('pointerup', () => (dragging = false));
  tl.addEventListener('pointercancel', () => (dragging = false));
}
