// The timer's "Stackmat timer" switch: a competition timer plugged into the
// sound input starts, runs and stops the clock, and its stopped time (exactly
// as its display shows it) is recorded once. Off whenever the page opens; the
// sound input is opened only by the user's own click or key on the switch and
// is released when it goes off. Inspection stays on the computer: Space starts
// it, the mat's start ends it.
import { listenToStackmat } from '../devices/sound-input.js';
import { el } from '../view/dom.js';
import { overlay, showTimerFace } from './overlay.js';

// The listening, kept while the page lives and the switch is on, whichever
// time the timer view is opened.
const mat = { on: false, listening: null, starting: false, signal: '', phase: '', text: '', said: '' };
let shownIn = null; // { box, state, say } of the timer view open now

const SIGNAL_WORDS = {
  listening: 'listening…',
  connected: 'connected',
  'no signal': 'no signal (is the timer on, its cable in the sound input?)',
  unreadable: 'signal unreadable: the input has sound on it, but no Stackmat packets',
};
const PHASE_WORDS = { idle: 'at rest', hands: 'hands on', ready: 'ready: lift your hands to start', running: 'running', stopped: 'stopped' };

function stateText() {
  if (mat.starting) return 'Stackmat: opening the sound input…';
  if (!mat.on) return mat.said;
  const signal = SIGNAL_WORDS[mat.signal] ?? mat.signal;
  const phase = mat.signal === 'connected' && PHASE_WORDS[mat.phase] ? `, ${PHASE_WORDS[mat.phase]}${mat.phase === 'stopped' && mat.text ? ` at ${mat.text}` : ''}` : '';
  return `Stackmat: ${signal}${phase}.${mat.said ? ` ${mat.said}` : ''}`;
}

function show() {
  if (!shownIn || !shownIn.state.isConnected) return;
  const text = stateText();
  if (shownIn.state.textContent !== text) shownIn.state.textContent = text;
  shownIn.state.hidden = !text;
  shownIn.state.dataset.signal = mat.on ? mat.signal : 'off';
  shownIn.state.dataset.phase = mat.on ? mat.phase : '';
  shownIn.box.checked = mat.on || mat.starting;
}

// What the mat's events do to the clock of the timer view open now.
function apply(events) {
  const o = overlay && overlay.kind === 'timer' ? overlay : null;
  for (const e of events) {
    if (e.type === 'signal') mat.signal = e.signal;
    else if (e.type === 'phase') {
      mat.phase = e.phase;
      mat.text = e.text;
      if (e.phase === 'running') {
        mat.said = '';
        if (o && !o.timer.running && !e.spoiled) o.timer.matStart();
      }
    } else if (e.type === 'stop') {
      const result = o ? o.timer.matStop(e.ms) : null;
      if (result) o.finish(result);
    } else if (e.type === 'cancel') {
      if (o) o.timer.matCancel();
      mat.said = e.why === 'reset' ? 'Reset on the mat: that solve is not kept.' : 'The signal was lost mid-solve: that solve is not kept.';
    } else if (e.type === 'input-ended') {
      if (o) o.timer.matCancel();
      mat.said = 'The sound input went away.';
    }
  }
  // A solve the mat no longer times (its stop was misread) is not left running.
  if (o && o.timer.byMat && mat.phase !== 'running') o.timer.matCancel();
  show();
  if (o) showTimerFace();
}

async function turnOn() {
  mat.starting = true;
  mat.said = '';
  show();
  try {
    mat.listening = await listenToStackmat(apply);
    mat.on = true;
    mat.signal = 'listening';
    mat.phase = '';
  } catch (e) {
    mat.on = false;
    mat.said = `Stackmat timer not listening: ${e.message}.`;
  } finally {
    mat.starting = false;
  }
  // Switched off while the input was opening: released at once.
  if (mat.on && shownIn && !shownIn.box.checked) turnOff();
  show();
}

function turnOff() {
  if (mat.listening) mat.listening.stop();
  mat.listening = null;
  mat.on = false;
  mat.said = '';
  const o = overlay && overlay.kind === 'timer' ? overlay : null;
  if (o) o.timer.matCancel();
  show();
}

// The switch and its state line for a timer view being built; { box, state }.
export function stackmatControls() {
  const box = el('input', { type: 'checkbox', id: 'tvStackmat', checked: mat.on });
  const state = el('p', { id: 'tvMatState', className: 'small muted tv-mat', role: 'status' });
  // Only the user's own click or key opens the sound input: a click a script
  // makes is untrusted, though the change it causes is not.
  let pressed = false;
  box.addEventListener('click', (ev) => {
    pressed = ev.isTrusted;
  });
  box.addEventListener('change', () => {
    const byUser = pressed;
    pressed = false;
    if (!byUser) {
      box.checked = mat.on;
      return;
    }
    if (box.checked && !mat.on && !mat.starting) turnOn();
    else if (!box.checked && mat.on) turnOff();
  });
  shownIn = { box, state };
  show();
  return { box, state };
}
