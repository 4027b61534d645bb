// The one practice view open over the page (the timer or a drill): opening
// and closing it, its clock face, how a key, a click or a touch works the
// clock, and its keys: while it is open it owns the keyboard (view/keys.js
// hands it every key). Each view says what a finished time does (finish)
// and adds keys of its own (keys).
import { formatSolve, formatTime } from './stats.js';
import { settings, store } from './practice-store.js';
import { $, inField, inTyping } from '../view/dom.js';

// { kind: 'timer' | 'drill', root, timer, finish(result), keys?(ev),
// escape?() (true when Escape closed a part of the view, not the view), ... }, or null.
export let overlay = null;

export function openOverlay(o) {
  closeOverlay();
  overlay = o;
  document.body.append(o.root);
}

export function closeOverlay() {
  if (!overlay) return;
  if (overlay.timer.running) stopSolve(); // a time once started is never thrown away
  clearInterval(overlay.loop);
  overlay.root.remove();
  overlay = null;
  const back = $('nextBtn');
  if (back && back.offsetParent !== null) back.focus();
  else $('practiceBtn').focus();
}

const pad = (o) => o.root.querySelector('.tv-pad');

// Keeps Tab inside a view over the page: from the last control back to the first.
export function trapTab(ev, root) {
  const items = [...root.querySelectorAll('button, select, input, [tabindex="0"], a[href]')].filter(
    (e) => !e.disabled && !e.closest('[hidden]') && e.offsetParent !== null,
  );
  if (!items.length) return;
  const first = items[0];
  const last = items[items.length - 1];
  // From the dialog itself (or its heading), Tab enters at either end.
  if (!items.includes(document.activeElement)) {
    ev.preventDefault();
    (ev.shiftKey ? last : first).focus();
  } else if (ev.shiftKey && document.activeElement === first) {
    ev.preventDefault();
    last.focus();
  } else if (!ev.shiftKey && document.activeElement === last) {
    ev.preventDefault();
    first.focus();
  }
}

// --- The clock face ----------------------------------------------------------------

// At rest the timer shows the newest solve of the session shown, as it
// stands now (a +2 given since, a deletion), or 0.00 in an empty session; a
// drill shows its own last attempt.
function lastShownSolve(o, v) {
  if (o.kind !== 'timer') return v.last ? formatSolve(v.last) : '0.00';
  const s = store.get(o.sessionId);
  return s && s.solves.length ? formatSolve(s.solves[s.solves.length - 1]) : '0.00';
}

// The digits, their colour and the hint line, from the timer's state.
export function showTimerFace() {
  const o = overlay;
  if (!o) return;
  const v = o.timer.view();
  const digits = $('timerDigits');
  if (!digits) return;
  let text;
  let hint;
  let penalty = '';
  if (v.phase === 'running') {
    text = formatTime(v.ms);
    hint = o.timer.byMat ? 'Your timer times this solve: stop it there.' : 'Any key, a click or a touch stops.';
  } else if (v.inspectionLeft != null) {
    text = v.inspectionPenalty || String(Math.ceil(v.inspectionLeft / 1000));
    penalty = v.inspectionPenalty ? `Started now: ${v.inspectionPenalty}` : '';
    hint = v.phase === 'ready' ? 'Let go to start.' : 'Inspecting. Hold Space until the digits turn green, then let go to start.';
  } else if (v.phase === 'holding' || v.phase === 'ready') {
    text = lastShownSolve(o, v);
    hint = v.phase === 'ready' ? 'Let go to start.' : 'Keep holding…';
  } else {
    text = lastShownSolve(o, v);
    hint = o.kind === 'drill'
      ? 'Hold Space until the digits turn green, then let go to start. R reveals the solution, N gives the next case.'
      : settings.inspection
        ? 'Ready. Press Space to start the 15 s inspection; then hold Space until the digits turn green and let go to start.'
        : 'Ready. Hold Space (or press and hold here) until the digits turn green, then let go to start.';
  }
  if (v.warning) warn(v.warning);
  const used = v.inspectionLeft == null ? 0 : 15000 - v.inspectionLeft;
  // Drawn every few milliseconds: only what changed is touched.
  if (digits.textContent !== text) digits.textContent = text;
  if (digits.dataset.phase !== v.phase) digits.dataset.phase = v.phase;
  digits.classList.toggle('warn8', v.inspectionLeft != null && used >= 8000 && used < 12000);
  digits.classList.toggle('warn12', v.inspectionLeft != null && used >= 12000);
  const shown = `${hint}|${penalty}`;
  if (shown !== o.lastShown) {
    o.lastShown = shown;
    const h = o.root.querySelector('.tv-hint');
    if (h) h.textContent = hint;
    const p = o.root.querySelector('.tv-penalty');
    if (p) p.textContent = penalty;
  }
  o.root.classList.toggle('running', v.phase === 'running');
  o.root.classList.toggle('armed', v.phase === 'holding' || v.phase === 'ready' || v.inspectionLeft != null);
}

export function startLoop() {
  clearInterval(overlay.loop);
  overlay.loop = setInterval(showTimerFace, 30);
}

let audio = null;
// Spoken timers call "eight seconds" and "twelve seconds"; a short beep
// (two for twelve) stands in, and the digits change colour whether or not
// sound is on.
function warn(at) {
  const msg = overlay.root.querySelector('.tv-hint');
  if (msg) msg.textContent = `${at / 1000} seconds of inspection gone.`;
  overlay.lastShown = '';
  if (!settings.sound) return;
  try {
    audio = audio || new (window.AudioContext || window.webkitAudioContext)();
    const beeps = at >= 12000 ? 2 : 1;
    for (let i = 0; i < beeps; i++) {
      const osc = audio.createOscillator();
      const gain = audio.createGain();
      osc.frequency.value = 880;
      gain.gain.value = 0.15;
      osc.connect(gain).connect(audio.destination);
      const t0 = audio.currentTime + i * 0.2;
      osc.start(t0);
      osc.stop(t0 + 0.12);
    }
  } catch {
    // No audio device: the colour change is the warning.
  }
}

// --- Working the clock -------------------------------------------------------------

export function pressTimer() {
  const o = overlay;
  const result = o.timer.press();
  if (result) o.finish(result);
  if (o.timer.running === false && document.activeElement && o.root.contains(document.activeElement) === false) pad(o).focus();
  showTimerFace();
}

function releaseTimer() {
  const o = overlay;
  if (!o) return;
  const wasRunning = o.timer.running;
  o.timer.release();
  if (!wasRunning && o.timer.running && document.activeElement !== pad(o)) pad(o).focus();
  showTimerFace();
}

function stopSolve() {
  const result = overlay.timer.press();
  if (result) overlay.finish(result);
}

// The view's keys, for the page's keyboard owner.
export const overlayKeys = {
  isOpen: () => Boolean(overlay),
  keydown(ev) {
    const o = overlay;
    // While the clock runs every key stops it, and nothing else sees it.
    if (o.timer.running) {
      ev.preventDefault();
      ev.stopPropagation();
      if (!ev.repeat) pressTimer();
      return;
    }
    if (inTyping(ev.target) || (inField(ev.target) && ev.code === 'Space')) {
      // Typing in a field never reaches the timer; Escape leaves the field.
      // In a part of the view that closes on Escape (a solve's detail), it closes that.
      if (ev.key === 'Escape') {
        ev.preventDefault();
        if (!(o.escape && ev.target.closest('.tv-detail') && o.escape())) pad(o).focus();
      } else if (o.keys) o.keys(ev);
      return;
    }
    const timing = o.kind === 'timer' || settings.drillTiming;
    if (ev.code === 'Space' && timing) {
      ev.preventDefault();
      ev.stopPropagation();
      if (!ev.repeat) pressTimer();
      return;
    }
    if (ev.key === 'Escape') {
      ev.preventDefault();
      if (o.timer.busy) {
        o.timer.cancel();
        showTimerFace();
      } else if (!(o.escape && o.escape())) closeOverlay();
      return;
    }
    if (ev.key === 'Tab') return trapTab(ev, (o.tabRoot && o.tabRoot()) || o.root);
    if (o.keys) o.keys(ev);
  },
  keyup(ev) {
    const t = overlay.timer;
    if (ev.code === 'Space') {
      if (!inField(ev.target) || t.busy) {
        ev.preventDefault();
        ev.stopPropagation();
      }
      releaseTimer();
    } else if (t.phase === 'idle' || t.phase === 'inspecting') releaseTimer(); // the key that stopped the clock comes up
  },
};

// A switch clicked with the mouse hands the keys back to the clock, so
// Space times again; from the keyboard it keeps the focus, as it should.
export function clickedBackToPad(box, root) {
  box.addEventListener('click', (ev) => {
    if (ev.detail > 0) requestAnimationFrame(() => root.querySelector('.tv-pad:not([hidden])')?.focus());
  });
}

// While the clock runs, a click or touch anywhere stops it; a key held while
// the window loses focus never comes up here, so a start being armed is
// called off rather than left hanging.
export function wireOverlay() {
  window.addEventListener('pointerdown', (ev) => {
    if (overlay && overlay.timer.running) {
      ev.preventDefault();
      ev.stopPropagation();
      overlay.pointer = true;
      pressTimer();
    }
  }, true);
  const up = () => {
    if (overlay && overlay.pointer) {
      overlay.pointer = false;
      releaseTimer();
    }
  };
  window.addEventListener('pointerup', up, true);
  window.addEventListener('pointercancel', up, true);
  window.addEventListener('blur', () => {
    if (overlay && ['holding', 'ready'].includes(overlay.timer.phase)) {
      overlay.timer.dropHold();
      showTimerFace();
    }
  });
}
