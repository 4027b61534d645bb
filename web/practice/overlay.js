// The one practice view open over the page (the timer, a stage drill or the
// algorithm sets with their drills): opening and closing it, its clock face,
// how a key, a click or a touch works the clock, and its keys: while it is
// open it owns the keyboard (page/keys.js hands it every key), Space and Tab
// work alike in every view. Each view says what a finished time does
// (finish) and adds keys of its own (keys).
import { formatSolve, formatTime } from './stats.js';
import { settings, store } from './practice-store.js';
import { $, inField, inTyping, isTab } from '../view/dom.js';

// { kind: 'timer' | 'drill' | 'cases', root, timer, finish(result), keys?(ev),
// escape?(ev) (true when Escape was the view's own: a part of it closed),
// timing?() (false while Space is not the clock's: an untimed drill, a list),
// restHint?() (the line under the digits at rest), closed?(), ... }, or null.
export let overlay = null;

const timingNow = (o) => !o.timing || o.timing();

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
  const { closed } = overlay;
  overlay = null;
  if (closed) closed(); // the page behind is reachable again before the focus goes back
  const back = $('nextBtn');
  if (back && back.offsetParent !== null) back.focus();
  else $('practiceBtn').focus();
}

const pad = (o) => o.root.querySelector('.tv-pad');

// What the user should read now, on the open view's status line.
// In the timer the line is about the session shown when it was said.
export function say(text) {
  const line = overlay && overlay.root.querySelector('.tv-say');
  if (!line) return;
  line.textContent = text;
  overlay.saidAbout = overlay.sessionId;
}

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

// Each phase's own time, from the ends of the phases: "1.90 + 5.30 + 2.60".
export const phaseText = (ends, total = null) => {
  const all = total == null ? ends : [...ends, total];
  return all.map((t, i) => formatTime(t - (i ? all[i - 1] : 0))).join(' + ');
};

// The digits, their colour and the hint line, from the timer's state.
export function showTimerFace() {
  const o = overlay;
  if (!o) return;
  // A view may time another way (the cube on screen) and say so in the same shape.
  const v = (o.face && o.face()) || o.timer.view();
  const digits = $('timerDigits');
  if (!digits) return;
  let text;
  let hint;
  let penalty = '';
  if (v.phase === 'running' && v.phases > 1 && v.splits.length < v.phases - 1) {
    // Timed in phases: the phases done so far under the clock.
    text = formatTime(v.ms);
    hint = `Phase ${v.splits.length + 1} of ${v.phases}: any key, a click or a touch ends it.`;
    penalty = phaseText(v.splits);
  } else if (v.phase === 'running') {
    text = formatTime(v.ms);
    hint = o.timer.byMat
      ? 'Your timer times this solve: stop it there.'
      : v.phases > 1
        ? 'Last phase: any key, a click or a touch stops.'
        : 'Any key, a click or a touch stops.';
    penalty = phaseText(v.splits);
  } else if (v.inspectionLeft != null) {
    text = v.inspectionPenalty || String(Math.ceil(v.inspectionLeft / 1000));
    penalty = v.inspectionPenalty ? `Started now: ${v.inspectionPenalty}` : '';
    hint = v.phase === 'ready' ? 'Let go to start.' : 'Inspecting. Hold Space until the digits turn green, then let go to start.';
  } else if (v.phase === 'holding' || v.phase === 'ready') {
    text = lastShownSolve(o, v);
    hint = v.phase === 'ready' ? 'Let go to start.' : 'Keep holding…';
  } else {
    text = lastShownSolve(o, v);
    hint = o.restHint
      ? o.restHint()
      : 'Hold Space until the digits turn green, then let go to start. R reveals the solution, N gives the next case.';
  }
  if (v.hint) hint = v.hint;
  if (v.warning) warn(v.warning);
  // Drawn every few milliseconds: only what changed is touched.
  if (digits.textContent !== text) digits.textContent = text;
  if (digits.dataset.phase !== v.phase) digits.dataset.phase = v.phase;
  // The first warning's colour, then the second's (8 and 12 s into the usual 15).
  digits.classList.toggle('warn8', v.inspectionLeft != null && v.warned === 1);
  digits.classList.toggle('warn12', v.inspectionLeft != null && v.warned >= 2);
  const shown = `${hint}|${penalty}`;
  if (shown !== o.lastShown) {
    o.lastShown = shown;
    const h = o.root.querySelector('.tv-hint');
    if (h) h.textContent = hint;
    const p = o.root.querySelector('.tv-penalty');
    if (p) {
      p.textContent = penalty;
      p.classList.toggle('tv-splits', v.phase === 'running');
    }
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

// The pad takes a press and hold of the mouse or a finger as Space.
export function wirePad(pad) {
  pad.addEventListener('pointerdown', (ev) => {
    const o = overlay;
    if (ev.button > 0 || !o || !timingNow(o)) return;
    ev.preventDefault();
    pad.focus();
    o.pointer = true;
    pressTimer();
  });
}

function stopSolve() {
  const result = overlay.timer.press();
  if (result) overlay.finish(result);
}

// The view's keys, for the page's keyboard owner. A Space the clock took
// is the clock's on the way up too: it never presses the focused button.
export const overlayKeys = {
  isOpen: () => Boolean(overlay),
  keydown(ev) {
    const o = overlay;
    // Keys the view takes first (the turns of the cube on screen).
    if (o.cubeKeys && o.cubeKeys(ev)) return;
    // While the clock runs every key stops it, and nothing else sees it.
    if (o.timer.running) {
      ev.preventDefault();
      ev.stopPropagation();
      if (ev.code === 'Space') o.spaceTaken = true;
      if (!ev.repeat) pressTimer();
      return;
    }
    const typing = inTyping(ev.target) || (inField(ev.target) && ev.code === 'Space');
    if (ev.key === 'Escape') {
      // Escape calls off a start being armed, then closes what the view
      // says is its own (a solve's detail, an editor, a mode), then leaves a
      // field for the clock, then closes the view.
      ev.preventDefault();
      if (!typing && o.timer.busy) {
        o.timer.cancel();
        showTimerFace();
      } else if (!(o.escape && o.escape(ev))) {
        const p = pad(o);
        if (typing && p && p.offsetParent !== null) p.focus();
        else closeOverlay();
      }
      return;
    }
    if (isTab(ev)) return trapTab(ev, (o.tabRoot && o.tabRoot()) || o.root);
    // Typing in a field never reaches the timer.
    if (typing) {
      if (o.keys) o.keys(ev);
      return;
    }
    if (ev.code === 'Space' && timingNow(o)) {
      ev.preventDefault();
      ev.stopPropagation();
      o.spaceTaken = true;
      if (!ev.repeat) pressTimer();
      return;
    }
    if (o.keys) o.keys(ev);
  },
  keyup(ev) {
    const o = overlay;
    const t = o.timer;
    if (ev.code === 'Space') {
      if (o.spaceTaken || t.busy) {
        ev.preventDefault();
        ev.stopPropagation();
      }
      o.spaceTaken = false;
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
