// The timer's "Stackmat timer" switch and "Bluetooth timer…" button: a
// competition timer plugged into the sound input, or a GAN smart timer over
// Bluetooth, starts, runs and stops the clock, and its stopped time (exactly
// as its display shows it) is recorded once. Off whenever the page opens; the
// sound input is opened only by the user's own click or key on the switch and
// is released when it goes off. Inspection stays on the computer: Space starts
// it, the mat's start ends it.
import { listenToStackmat } from '../devices/sound-input.js';
import { bluetooth } from '../devices/bluetooth.js';
import { createGanFollower, GAN_NAME_PREFIXES, GAN_TIMER_SERVICE, GAN_TIMER_STATE } from '../devices/gan-timer.js';
import { el } from '../view/dom.js';
import { overlay, showTimerFace } from './overlay.js';

// The listening, kept while the page lives and the switch is on, whichever
// time the timer view is opened.
const mat = { on: false, listening: null, starting: false, signal: '', phase: '', text: '', said: '', source: 'Stackmat' };
let shownIn = null; // { box, state, bt } of the timer view open now
// The Bluetooth timer connected, if any: { device, characteristic }.
let bt = null;

const SIGNAL_WORDS = {
  listening: 'listening…',
  connected: 'connected',
  'no signal': 'no signal (is the timer on, its cable in the sound input?)',
  unreadable: 'signal unreadable: the input has sound on it, but no Stackmat packets',
};
const PHASE_WORDS = { idle: 'at rest', hands: 'hands on', ready: 'ready: lift your hands to start', running: 'running', stopped: 'stopped' };

function stateText() {
  if (mat.starting) return mat.source === 'Stackmat' ? 'Stackmat: opening the sound input…' : 'Bluetooth timer: connecting…';
  if (!mat.on && !bt) return mat.said;
  const signal = SIGNAL_WORDS[mat.signal] ?? mat.signal;
  const phase = mat.signal === 'connected' && PHASE_WORDS[mat.phase] ? `, ${PHASE_WORDS[mat.phase]}${mat.phase === 'stopped' && mat.text ? ` at ${mat.text}` : ''}` : '';
  return `${mat.source}: ${signal}${phase}.${mat.said ? ` ${mat.said}` : ''}`;
}

function show() {
  if (!shownIn || !shownIn.state.isConnected) return;
  const text = stateText();
  if (shownIn.state.textContent !== text) shownIn.state.textContent = text;
  shownIn.state.hidden = !text;
  shownIn.state.dataset.signal = mat.on || bt ? mat.signal : 'off';
  shownIn.state.dataset.phase = mat.on || bt ? mat.phase : '';
  shownIn.box.checked = (mat.on || mat.starting) && mat.source === 'Stackmat';
  shownIn.bt.hidden = !bluetooth();
  shownIn.bt.textContent = bt ? 'Disconnect the Bluetooth timer' : 'Bluetooth timer…';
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
  if (bt) dropBluetooth();
  mat.source = 'Stackmat';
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

// A GAN smart timer, picked by the user in the chooser: its notifications
// drive the clock as the Stackmat's packets do.
async function connectBluetooth() {
  const b = bluetooth();
  if (!b || mat.starting) return;
  if (mat.on) turnOff();
  mat.source = 'Bluetooth timer';
  mat.starting = true;
  mat.said = '';
  show();
  const follower = createGanFollower();
  try {
    const device = await b.requestDevice({ filters: GAN_NAME_PREFIXES.map((namePrefix) => ({ namePrefix })), optionalServices: [GAN_TIMER_SERVICE] });
    const server = await device.gatt.connect();
    const service = await server.getPrimaryService(GAN_TIMER_SERVICE);
    const characteristic = await service.getCharacteristic(GAN_TIMER_STATE);
    characteristic.addEventListener('characteristicvaluechanged', () => {
      const v = characteristic.value;
      if (v) apply(follower.feed(new Uint8Array(v.buffer, v.byteOffset, v.byteLength)));
    });
    device.addEventListener('gattserverdisconnected', () => {
      if (!bt || bt.device !== device) return;
      bt = null;
      const events = follower.lost();
      apply(events);
      mat.said = events.some((e) => e.type === 'cancel') ? 'The timer disconnected mid-solve: that solve is not kept.' : 'The timer disconnected.';
      show();
    });
    await characteristic.startNotifications();
    bt = { device, characteristic };
    mat.signal = 'connected';
    mat.phase = '';
    mat.source = device.name || 'Bluetooth timer';
  } catch (e) {
    mat.said = e && e.name === 'NotFoundError' && /no device was chosen/.test(e.message) ? '' : `Bluetooth timer not connected: ${e && e.message ? e.message : e}.`;
  } finally {
    mat.starting = false;
  }
  show();
}

function dropBluetooth() {
  const was = bt;
  bt = null;
  if (was) was.device.gatt.disconnect();
  const o = overlay && overlay.kind === 'timer' ? overlay : null;
  if (o) o.timer.matCancel();
  mat.said = '';
  show();
}

// The switch, the Bluetooth button and the state line for a timer view being
// built; { box, bt, state }.
export function stackmatControls() {
  const box = el('input', { type: 'checkbox', id: 'tvStackmat', checked: mat.on });
  const state = el('p', { id: 'tvMatState', className: 'small muted tv-mat', role: 'status' });
  const btButton = el('button', { type: 'button', id: 'tvBluetooth', className: 'btn tiny tv-aside', title: 'A GAN smart timer over Bluetooth times your solves', textContent: bt ? 'Disconnect the Bluetooth timer' : 'Bluetooth timer…', hidden: !bluetooth() });
  btButton.addEventListener('click', () => (bt ? dropBluetooth() : connectBluetooth()));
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
  shownIn = { box, state, bt: btButton };
  show();
  return { box, state, bt: btButton };
}
