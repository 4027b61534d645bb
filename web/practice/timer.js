// The speed timer as a state machine over an injected clock, so that every
// rule (the hold before a start, inspection and its penalties, stopping) can
// be driven step by step in a test.
//
//   idle --press--> [inspecting --press-->] holding --(held HOLD_MS)--> ready
//   ready --release--> running --press (any key)--> idle, with a result
//
// A press that stops the timer or starts inspection must be released before
// another press counts, so one key stroke never does two things.
//
// A hardware timer (a Stackmat) can drive it instead: matStart() when its
// hands leave the pads, matStop(ms) with the time it shows, matCancel() when
// it is reset or lost. While the mat times, keys do not stop the clock: the
// time is the mat's, recorded once.

const HOLD_MS = 300;
const INSPECTION_MS = 15000;
const PLUS_TWO_MS = 17000; // started after 15 s but within 17 s: +2; later: DNF
const WARNINGS = [8000, 12000];

function createTimer({ now, inspection = false } = {}) {
  const t = {
    state: 'idle',
    inspection,
    inspectionStart: 0,
    holdStart: 0,
    start: 0,
    penalty: '',
    mustRelease: false,
    warned: 0,
    last: null, // { ms, penalty } of the solve just stopped
    byMat: false,
  };

  function penaltyNow(at) {
    if (t.state !== 'inspecting' && !(t.state === 'holding' && t.resumeTo === 'inspecting')) return '';
    const used = at - t.inspectionStart;
    return used > PLUS_TWO_MS ? 'DNF' : used > INSPECTION_MS ? '+2' : '';
  }

  // The mat started: from rest, or ending an inspection begun on the computer.
  function matStart() {
    if (t.state === 'running') return;
    const at = now();
    t.penalty = penaltyNow(at);
    t.state = 'running';
    t.start = at;
    t.byMat = true;
    t.mustRelease = false;
  }

  // The mat stopped with `ms` on its display. Returns the result, or null
  // when no solve of the mat's was running (it is recorded once).
  function matStop(ms) {
    if (t.state !== 'running' || !t.byMat) return null;
    const result = { ms, penalty: t.penalty };
    t.state = 'idle';
    t.byMat = false;
    t.last = result;
    return result;
  }

  // Reset on the mat or its signal lost: the solve under way keeps nothing.
  function matCancel() {
    if (t.state !== 'running' || !t.byMat) return false;
    t.state = 'idle';
    t.byMat = false;
    return true;
  }

  // What happens on a key or pointer going down. Returns the result when
  // the press stops a running solve.
  function press() {
    const at = now();
    if (t.state === 'running' && t.byMat) return null;
    if (t.state === 'running') {
      const result = { ms: Math.max(0, Math.round(at - t.start)), penalty: t.penalty };
      t.state = 'idle';
      t.mustRelease = true;
      t.last = result;
      return result;
    }
    if (t.mustRelease) return null;
    if (t.state === 'idle' && t.inspection) {
      t.state = 'inspecting';
      t.inspectionStart = at;
      t.warned = 0;
      t.mustRelease = true;
      return null;
    }
    if (t.state === 'idle' || t.state === 'inspecting') {
      t.resumeTo = t.state;
      t.state = 'holding';
      t.holdStart = at;
    }
    return null;
  }

  // What happens on the key or pointer coming up.
  function release() {
    const at = now();
    t.mustRelease = false;
    if (t.state !== 'holding') return;
    if (at - t.holdStart < HOLD_MS) {
      t.state = t.resumeTo; // let go too soon: nothing starts
      return;
    }
    t.penalty = '';
    if (t.resumeTo === 'inspecting') {
      const used = at - t.inspectionStart;
      t.penalty = used > PLUS_TWO_MS ? 'DNF' : used > INSPECTION_MS ? '+2' : '';
    }
    t.state = 'running';
    t.start = at;
  }

  // Escape before a start: back to idle, nothing kept.
  function cancel() {
    if (t.state === 'running') return;
    t.state = 'idle';
  }

  // The key being held was lost (the window lost focus): no start, and
  // inspection, if it was running, goes on.
  function dropHold() {
    t.mustRelease = false;
    if (t.state === 'holding') t.state = t.resumeTo;
  }

  function setInspection(on) {
    if (t.state === 'idle') t.inspection = Boolean(on);
  }

  // What the display shows now: the phase ('idle', 'inspecting', 'holding',
  // 'ready', 'running'), the running time, the inspection left, and a
  // warning to give once (8 or 12 seconds into inspection).
  function view({ quiet = false } = {}) {
    const at = now();
    const v = { phase: t.state, ms: 0, inspectionLeft: null, inspectionPenalty: '', warning: null, last: t.last };
    const inspecting = t.state === 'inspecting' || (t.state === 'holding' && t.resumeTo === 'inspecting');
    if (t.state === 'holding' && at - t.holdStart >= HOLD_MS) v.phase = 'ready';
    if (inspecting) {
      const used = at - t.inspectionStart;
      v.inspectionLeft = Math.max(0, INSPECTION_MS - used);
      v.inspectionPenalty = used > PLUS_TWO_MS ? 'DNF' : used > INSPECTION_MS ? '+2' : '';
      while (!quiet && t.warned < WARNINGS.length && used >= WARNINGS[t.warned]) v.warning = WARNINGS[t.warned++];
    }
    if (t.state === 'running') v.ms = at - t.start;
    return v;
  }

  return {
    press,
    release,
    cancel,
    dropHold,
    view,
    setInspection,
    matStart,
    matStop,
    matCancel,
    get phase() {
      return view({ quiet: true }).phase;
    },
    get busy() {
      return t.state !== 'idle';
    },
    get running() {
      return t.state === 'running';
    },
    get byMat() {
      return t.state === 'running' && t.byMat;
    },
  };
}

export { createTimer, HOLD_MS, INSPECTION_MS, PLUS_TWO_MS };
