// The speed timer as a state machine over an injected clock, so that every
// rule (the hold before a start, inspection and its penalties, stopping) can
// be driven step by step in a test.
//
//   idle --press--> [inspecting --press-->] holding --(held HOLD_MS)--> ready
//   ready --release--> running --press (any key)--> idle, with a result
//
// Timed in phases (cross, F2L, …), each press while running ends a phase;
// the press that ends the last one stops the clock.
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
// The inspection lengths and holds a session may choose.
const INSPECTION_CHOICES = [0, 8000, 12000, 15000];
const HOLD_RANGE = [0, 1000];
const MAX_TIMER_PHASES = 8;
const phaseCount = (n) => (Number.isInteger(n) && n >= 1 && n <= MAX_TIMER_PHASES ? n : 1);

// A start after the inspection's length but within two seconds more is a
// +2, later a DNF; the warnings come 7 and 3 seconds before its end (8 and
// 12 seconds into the usual 15).
const plusTwoEnd = (length) => length + 2000;
const warningsFor = (length) => [length - 7000, length - 3000].filter((w) => w > 0);
const inspectionLength = (x) => (x === true ? INSPECTION_MS : INSPECTION_CHOICES.includes(x) ? x : 0);
const holdLength = (x) => (Number.isFinite(x) ? Math.min(HOLD_RANGE[1], Math.max(HOLD_RANGE[0], Math.round(x))) : HOLD_MS);

// `inspection`: false or 0 (none), true (15 s) or a length of
// INSPECTION_CHOICES in milliseconds; `holdMs`: the hold before a start;
// `phases`: how many presses a solve takes to stop (1 to MAX_TIMER_PHASES).
function createTimer({ now, inspection = false, holdMs = HOLD_MS, phases = 1 } = {}) {
  const t = {
    state: 'idle',
    inspection: inspectionLength(inspection),
    hold: holdLength(holdMs),
    phases: phaseCount(phases),
    splits: [], // the ends of the phases done, ms from the start
    inspectionUsed: null,
    inspectionStart: 0,
    holdStart: 0,
    start: 0,
    penalty: '',
    mustRelease: false,
    warned: 0,
    last: null, // { ms, penalty, phases?, inspection? } of the solve just stopped
    byMat: false,
  };

  function penaltyNow(at) {
    if (t.state !== 'inspecting' && !(t.state === 'holding' && t.resumeTo === 'inspecting')) return '';
    return penaltyAfter(at - t.inspectionStart);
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
      const ms = Math.max(0, Math.round(at - t.start));
      if (t.splits.length < t.phases - 1) {
        t.splits.push(Math.max(ms, t.splits[t.splits.length - 1] ?? 0));
        return null;
      }
      const result = { ms, penalty: t.penalty };
      if (t.splits.length) result.phases = [...t.splits];
      if (t.inspectionUsed != null) result.inspection = t.inspectionUsed;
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
    if (at - t.holdStart < t.hold) {
      t.state = t.resumeTo; // let go too soon: nothing starts
      return;
    }
    t.penalty = '';
    t.splits = [];
    t.inspectionUsed = null;
    if (t.resumeTo === 'inspecting') {
      const used = at - t.inspectionStart;
      t.penalty = penaltyAfter(used);
      t.inspectionUsed = Math.round(used);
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

  const penaltyAfter = (used) => (used > plusTwoEnd(t.inspection) ? 'DNF' : used > t.inspection ? '+2' : '');

  // Changed between solves only: a solve under way keeps the rules it began with.
  function setInspection(x) {
    if (t.state === 'idle') t.inspection = inspectionLength(x);
  }

  function setHold(ms) {
    if (t.state === 'idle') t.hold = holdLength(ms);
  }

  function setPhases(n) {
    if (t.state === 'idle') t.phases = phaseCount(n);
  }

  // What the display shows now: the phase ('idle', 'inspecting', 'holding',
  // 'ready', 'running'), the running time, the inspection left, how many
  // warnings it has passed, and a warning to give once (its time into inspection).
  function view({ quiet = false } = {}) {
    const at = now();
    const v = { phase: t.state, ms: 0, inspectionLeft: null, inspectionPenalty: '', warning: null, warned: 0, last: t.last, phases: t.phases, splits: t.state === 'running' ? t.splits : [] };
    const inspecting = t.state === 'inspecting' || (t.state === 'holding' && t.resumeTo === 'inspecting');
    if (t.state === 'holding' && at - t.holdStart >= t.hold) v.phase = 'ready';
    if (inspecting) {
      const used = at - t.inspectionStart;
      const warnings = warningsFor(t.inspection);
      v.inspectionLeft = Math.max(0, t.inspection - used);
      v.inspectionPenalty = penaltyAfter(used);
      while (!quiet && t.warned < warnings.length && used >= warnings[t.warned]) v.warning = warnings[t.warned++];
      v.warned = warnings.filter((w) => used >= w).length;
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
    setHold,
    setPhases,
    get phases() {
      return t.phases;
    },
    get inspection() {
      return t.inspection;
    },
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

// A session's inspection length, hold before a start (ms) and phases as
// stored with it, each read only when it is one the timer offers (a hold in
// steps of 0.1 s); otherwise the fallback's, then the usual.
function sessionTiming(session, fallback = {}) {
  const t = session && session.timing && typeof session.timing === 'object' ? session.timing : {};
  const offered = {
    inspection: (x) => INSPECTION_CHOICES.includes(x),
    hold: (x) => Number.isInteger(x) && x >= HOLD_RANGE[0] && x <= HOLD_RANGE[1] && x % 100 === 0,
    phases: (x) => phaseCount(x) === x,
  };
  const pick = (key, usual) => [t[key], fallback[key]].find(offered[key]) ?? usual;
  return { inspection: pick('inspection', 0), hold: pick('hold', HOLD_MS), phases: pick('phases', 1) };
}

export { sessionTiming, createTimer, MAX_TIMER_PHASES, HOLD_MS, HOLD_RANGE, INSPECTION_CHOICES, INSPECTION_MS, PLUS_TWO_MS };
