// Listening to a Stackmat through the sound input: the desktop window is asked
// first (it opens the input only for this page, only after the user's switch),
// then the input's first channel goes to the decoder block by block. A browser
// without the window's handler asks its user the usual way.
import { CAPTURE_HANDLER } from '../shell-contract.js';
import { createStackmatDecoder } from './stackmat.js';

// Small blocks: a stop is handled at most this many samples after its packet
// ends (about 21 ms at 48 kHz).
const BLOCK = 1024;

// Starts listening; `onEvents(events)` gets the decoder's events as they come.
// Resolves to { stop(), sampleRate }, or rejects with an Error whose message
// says why there is no listening, in words for the user.
export async function listenToStackmat(onEvents) {
  const shell = globalThis.webkit?.messageHandlers?.[CAPTURE_HANDLER];
  // Made now, inside the press that asked for it, so that it may play.
  const Context = globalThis.AudioContext ?? globalThis.webkitAudioContext;
  if (!Context) throw new Error('this window has no Web Audio');
  const ctx = new Context();
  let stream = null;
  try {
    if (shell) {
      const answer = await shell.postMessage({ on: true });
      if (!answer || answer.armed !== true) throw new Error(answer?.why ?? 'the window gave no answer');
    }
    if (!navigator.mediaDevices?.getUserMedia) throw new Error('this window has no sound input');
    try {
      stream = await navigator.mediaDevices.getUserMedia({
        // The signal as it comes: the voice filters would smear its edges.
        audio: { echoCancellation: false, noiseSuppression: false, autoGainControl: false },
        video: false,
      });
    } catch (e) {
      const name = e && e.name;
      throw new Error(name === 'NotAllowedError' ? 'the sound input was refused' : name === 'NotFoundError' || name === 'OverconstrainedError' ? 'there is no sound input on this computer' : `the sound input could not be opened (${e && e.message ? e.message : e})`);
    }
    if (ctx.state === 'suspended') await ctx.resume();
    const decoder = createStackmatDecoder({ sampleRate: ctx.sampleRate });
    const source = ctx.createMediaStreamSource(stream);
    const node = ctx.createScriptProcessor(BLOCK, 1, 1);
    const mute = ctx.createGain();
    mute.gain.value = 0;
    node.onaudioprocess = (e) => {
      const events = decoder.push(e.inputBuffer.getChannelData(0));
      if (events.length) onEvents(events);
    };
    // A processor runs only when it leads somewhere; it leads to silence.
    source.connect(node);
    node.connect(mute);
    mute.connect(ctx.destination);
    // A sound input that ends (unplugged, taken by the system) is no signal, said once.
    for (const track of stream.getAudioTracks()) track.addEventListener('ended', () => onEvents([{ type: 'signal', signal: 'no signal' }, { type: 'input-ended' }]));
    let stopped = false;
    return {
      sampleRate: ctx.sampleRate,
      stop() {
        if (stopped) return;
        stopped = true;
        node.onaudioprocess = null;
        for (const track of stream.getTracks()) track.stop();
        ctx.close().catch(() => {});
        if (shell) shell.postMessage({ on: false }).catch(() => {});
      },
    };
  } catch (e) {
    if (stream) for (const track of stream.getTracks()) track.stop();
    ctx.close().catch(() => {});
    if (shell) shell.postMessage({ on: false }).catch(() => {});
    throw e instanceof Error ? e : new Error(String(e));
  }
}
