// The timer's "Stackmat timer" switch and "Bluetooth timer…" button: a
// competition timer plugged into the sound input, or a GAN or QiYi smart
// timer over Bluetooth, starts, runs and stops the clock, and its stopped time (exactly
// as its display shows it) is recorded once. Off whenever the page opens; the
// sound input is opened only by the user's own click or key on the switch and
// is released when it goes off. Inspection stays on the computer: Space starts
// it, the mat's start ends it.
import { listenToStackmat } from '../devices/sound-input.js';
import { bluetooth } from '../devices/bluetooth.js';
import { createGanFollower, GAN_NAME_PREFIXES, GAN_TIMER_SERVICE, GAN_TIMER_STATE } from '../devices/gan-timer.js';
import { aes128 } from '../devices/aes128.js';
import { QIYI_TIMER, createQiyiTimerSession, qiyiAddressFromManufacturer, qiyiAddressFromName, qiyiKeyFromText } from '../devices/qiyi-timer.js';
import { el } from '../view/dom.js';
import { overlay, showTimerFace } from './overlay.js';

// The listening, kept while the page lives and the switch is on, whichever
// time the timer view is opened.
const mat = { on: false, listening: null, starting: false, signal: '', phase: '', text: '', said: '', source: 'Stackmat' };
let shownIn = null; // { box, state, bt, key } of the timer view open now
// The Bluetooth timer connected, if any: { device, characteristic }.
let bt = null;

// The QiYi timer's key (the same in every timer: a setting, so a timer with
// another one can be read) and the addresses asked for, by device name.
const QIYI_KEY = 'qprism.devices.qiyi';
function qiyiSetting() {
  try {
    const kept = JSON.parse(localStorage.getItem(QIYI_KEY)) || {};
    return { key: typeof kept.key === 'string' ? kept.key : '', addresses: kept.addresses && typeof kept.addresses === 'object' ? kept.addresses : {} };
  } catch {
    return { key: '', addresses: {} };
  }
}
function keepQiyiSetting(s) {
  try {
    localStorage.setItem(QIYI_KEY, JSON.stringify(s));
  } catch {
    // Not kept: asked again next time.
  }
}
const qiyiKey = () => qiyiKeyFromText(qiyiSetting().key) ?? QIYI_TIMER.defaultKey;

// The timer's address, which its hello must carry: from its advertisement,
// its name, or the user (once per timer).
function qiyiAddress(device) {
  const data = device.manufacturerData?.get?.(QIYI_TIMER.companyId);
  const advertised = data ? qiyiAddressFromManufacturer(new Uint8Array(data.buffer, data.byteOffset, data.byteLength)) : null;
  if (advertised) return advertised;
  const named = qiyiAddressFromName(device.name);
  if (named) return named;
  const setting = qiyiSetting();
  const who = device.name || device.id;
  if (setting.addresses[who]) return setting.addresses[who];
  const typed = globalThis.prompt?.(`The QiYi timer "${who}" does not say its Bluetooth address, which it needs to hear before it talks. Its address (six pairs of hex digits, as CC:A1:00:00:12:AB):`);
  const mac = String(typed ?? '').trim().toUpperCase();
  if (!/^[0-9A-F]{2}(:[0-9A-F]{2}){5}$/.test(mac)) throw new Error(typed == null ? 'the QiYi timer needs its address' : `"${typed}" is not a Bluetooth address`);
  setting.addresses[who] = mac;
  keepQiyiSetting(setting);
  return mac;
}

const isQiyi = (name) => QIYI_TIMER.namePrefixes.some((p) => String(name ?? '').startsWith(p));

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
  shownIn.key.hidden = bt?.kind !== 'qiyi';
}

// The QiYi key setting, offered while a QiYi timer is connected: every timer
// known has the default, so it is asked for only where one does not read.
function askQiyiKey() {
  const setting = qiyiSetting();
  const now = qiyiKeyFromText(setting.key) ?? QIYI_TIMER.defaultKey;
  const typed = globalThis.prompt?.('The QiYi timer\'s key: 32 hex digits (empty for the usual one).', now.map((x) => x.toString(16).padStart(2, '0')).join(''));
  if (typed == null) return;
  if (typed.trim() && !qiyiKeyFromText(typed)) {
    mat.said = `"${typed.trim()}" is not a key (32 hex digits); the key is unchanged.`;
    return show();
  }
  setting.key = typed.trim() ? typed.trim() : '';
  keepQiyiSetting(setting);
  mat.said = '';
  if (bt?.kind === 'qiyi') bt.rekey();
  show();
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

// The picked timer's notifications driving the clock: a GAN timer's events
// are read as they come; a QiYi timer is greeted first, and what it sends is
// deciphered, answered where it waits for an answer.
async function gan(server, device) {
  const service = await server.getPrimaryService(GAN_TIMER_SERVICE);
  const characteristic = await service.getCharacteristic(GAN_TIMER_STATE);
  const follower = createGanFollower();
  characteristic.addEventListener('characteristicvaluechanged', () => {
    const v = characteristic.value;
    if (v && bt?.device === device) apply(follower.feed(new Uint8Array(v.buffer, v.byteOffset, v.byteLength)));
  });
  await characteristic.startNotifications();
  return { characteristic, lost: () => follower.lost() };
}

async function qiyi(server, device) {
  const service = await server.getPrimaryService(QIYI_TIMER.service);
  const writer = await service.getCharacteristic(QIYI_TIMER.write);
  const characteristic = await service.getCharacteristic(QIYI_TIMER.notify);
  const mac = qiyiAddress(device);
  let session = createQiyiTimerSession({ cipher: aes128(qiyiKey()), mac });
  let heard = false;
  // Pieces go out one after another, in order.
  let writing = Promise.resolve();
  const write = (pieces) => {
    for (const p of pieces) writing = writing.then(() => writer.writeValue(p)).catch(() => {});
    return writing;
  };
  characteristic.addEventListener('characteristicvaluechanged', () => {
    const v = characteristic.value;
    if (!v || bt?.device !== device) return;
    const r = session.feed(new Uint8Array(v.buffer, v.byteOffset, v.byteLength));
    if (r.replies.length) write(r.replies);
    // Nothing read since the hello: most likely another key.
    if (r.events.length || r.replies.length) heard = true;
    else if (r.error && !heard) mat.said = "Its messages do not read with the key set (QiYi key… changes it).";
    apply(r.events);
  });
  await characteristic.startNotifications();
  // A hello that does not go out is a timer that never speaks: said at once.
  for (const p of session.hello()) await writer.writeValue(p);
  return {
    characteristic,
    kind: 'qiyi',
    lost: () => session.lost(),
    // Another key: greeted again, with it.
    rekey() {
      session.lost();
      session = createQiyiTimerSession({ cipher: aes128(qiyiKey()), mac });
      heard = false;
      write(session.hello());
    },
  };
}

async function connectBluetooth() {
  const b = bluetooth();
  if (!b || mat.starting) return;
  if (mat.on) turnOff();
  mat.source = 'Bluetooth timer';
  mat.starting = true;
  mat.said = '';
  show();
  let device = null;
  try {
    device = await b.requestDevice({
      filters: [...GAN_NAME_PREFIXES, ...QIYI_TIMER.namePrefixes].map((namePrefix) => ({ namePrefix })).concat([{ services: [QIYI_TIMER.service] }]),
      optionalServices: [GAN_TIMER_SERVICE, QIYI_TIMER.service],
    });
    const server = await device.gatt.connect();
    const picked = device;
    // Set before notifications start, so the first ones are read.
    bt = { device: picked, characteristic: null, lost: () => [] };
    picked.addEventListener('gattserverdisconnected', () => {
      if (!bt || bt.device !== picked) return;
      const events = bt.lost();
      bt = null;
      apply(events);
      mat.said = events.some((e) => e.type === 'cancel') ? 'The timer disconnected mid-solve: that solve is not kept.' : 'The timer disconnected.';
      show();
    });
    // Listed by its name, or else (a QiYi timer's service being the only one asked for) by its service.
    const isGan = !isQiyi(picked.name) && GAN_NAME_PREFIXES.some((p) => String(picked.name ?? '').startsWith(p));
    const link = isGan ? await gan(server, picked) : await qiyi(server, picked);
    if (bt?.device !== picked) throw new Error('the timer disconnected');
    bt = { device: picked, ...link };
    mat.signal = 'connected';
    mat.phase = '';
    mat.source = picked.name || 'Bluetooth timer';
  } catch (e) {
    if (bt && bt.device === device) {
      bt = null;
      device.gatt.disconnect();
    }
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

// The switch, the Bluetooth and key buttons and the state line for a timer
// view being built; { box, bt, key, state }.
export function stackmatControls() {
  const box = el('input', { type: 'checkbox', id: 'tvStackmat', checked: mat.on });
  const state = el('p', { id: 'tvMatState', className: 'small muted tv-mat', role: 'status' });
  const btButton = el('button', { type: 'button', id: 'tvBluetooth', className: 'btn tiny tv-aside', title: 'A GAN or QiYi smart timer over Bluetooth times your solves', textContent: bt ? 'Disconnect the Bluetooth timer' : 'Bluetooth timer…', hidden: !bluetooth() });
  btButton.addEventListener('click', () => (bt ? dropBluetooth() : connectBluetooth()));
  const key = el('button', { type: 'button', id: 'tvQiyiKey', className: 'btn tiny tv-aside', title: "The key the QiYi timer's messages are read with", textContent: 'QiYi key…', hidden: bt?.kind !== 'qiyi' });
  key.addEventListener('click', askQiyiKey);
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
  shownIn = { box, state, bt: btButton, key };
  show();
  return { box, state, bt: btButton, key };
}
