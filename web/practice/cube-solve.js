// A solve on the cube on screen, as a state machine over an injected clock:
// the scramble applied, the inspection as the session sets it, the clock
// started by the first turn that is not a whole-cube turn and stopped the
// moment the cube is solved. Every turn is kept with its time from the start
// (a whole-cube turn made before that is at 0), in the store's form.
//
//   ready --Space (with inspection)--> inspecting --a turn--> running --solved--> done
//   ready --a turn (no inspection)--> running
//
// There is no taking a turn back once the clock runs: a turn undone is
// turned back, as on a real cube.
import { applyMove, isRotation, isSolved, parseMove } from '../model/sticker-cube.js';
import { scrambledFrom } from '../scramble/hold.js';

// The most used web timer's virtual-cube keys, by the key's place on the
// keyboard (event.code), so a cuber's fingers find them whatever the layout.
const CUBE_KEYS = {
  KeyI: 'R', KeyK: "R'", KeyW: 'B', KeyO: "B'", KeyS: 'D', KeyL: "D'",
  KeyD: 'L', KeyE: "L'", KeyJ: 'U', KeyF: "U'", KeyH: 'F', KeyG: "F'",
  Semicolon: 'y', KeyA: "y'", KeyU: 'Rw', KeyR: "Lw'", KeyM: "Rw'", KeyV: 'Lw',
  KeyT: 'x', KeyY: 'x', KeyN: "x'", KeyB: "x'", KeyP: 'z', KeyQ: "z'",
  Period: "M'", KeyX: "M'", Digit5: 'M', Digit6: 'M',
  Digit1: "S'", Digit0: 'S', Digit2: 'E', Digit9: "E'",
  KeyZ: 'Dw', Slash: "Dw'", Comma: 'Uw', KeyC: "Uw'",
};

// The turn a key makes on a cube of size N, or null (a slice has no
// middle layer on the 2×2 and 4×4).
function keyTurn(code, N) {
  const move = CUBE_KEYS[code];
  if (!move) return null;
  if (N !== 3 && /^[MES]/.test(move)) return null;
  return move;
}

const penaltyAfter = (used, length) => (used > length + 2000 ? 'DNF' : used > length ? '+2' : '');

// `inspection`: its length in ms (0: none), as the session's timer has it.
function createCubeSolve({ N, scramble, now, inspection = 0 }) {
  const s = {
    phase: 'ready',
    cube: scrambledFrom(N, scramble),
    inspectionStart: 0,
    inspectionUsed: null,
    start: 0,
    penalty: '',
    moves: [],
    result: null,
  };

  function beginInspection() {
    if (s.phase !== 'ready' || !inspection) return false;
    s.phase = 'inspecting';
    s.inspectionStart = now();
    return true;
  }

  function finish(at, penalty) {
    s.phase = 'done';
    s.result = { ms: Math.max(0, Math.round(at - s.start)), penalty, moves: s.moves.slice() };
    if (s.inspectionUsed != null) s.result.inspection = s.inspectionUsed;
    return s.result;
  }

  // A turn (in the page's notation); returns the result when it solves the
  // cube, else null. One that is not a turn of this cube throws.
  function turn(move) {
    if (s.phase === 'done') return null;
    parseMove(N, move);
    const at = now();
    if (s.phase !== 'running' && !isRotation(move)) {
      if (s.phase === 'inspecting') {
        s.inspectionUsed = Math.round(at - s.inspectionStart);
        s.penalty = penaltyAfter(s.inspectionUsed, inspection);
      }
      s.phase = 'running';
      s.start = at;
    }
    s.cube = applyMove(N, s.cube, move);
    s.moves.push({ move, t: s.phase === 'running' ? Math.round(at - s.start) : 0 });
    if (s.phase === 'running' && isSolved(s.cube, N)) return finish(at, s.penalty);
    return null;
  }

  // Given up while the clock runs: a DNF that keeps its time and moves.
  const abandon = () => (s.phase === 'running' ? finish(now(), 'DNF') : null);

  // What the timer's face shows, in the shape of the key timer's view.
  function view() {
    const at = now();
    const v = { phase: s.phase === 'done' ? 'idle' : s.phase === 'ready' ? 'idle' : s.phase, ms: 0, inspectionLeft: null, inspectionPenalty: '', warning: null, warned: 0, last: s.result, phases: 1, splits: [] };
    if (s.phase === 'inspecting') {
      const used = at - s.inspectionStart;
      v.inspectionLeft = Math.max(0, inspection - used);
      v.inspectionPenalty = penaltyAfter(used, inspection);
    }
    if (s.phase === 'running') v.ms = at - s.start;
    return v;
  }

  return {
    beginInspection,
    turn,
    abandon,
    view,
    scramble,
    get phase() {
      return s.phase;
    },
    get cube() {
      return s.cube;
    },
    get moves() {
      return s.moves;
    },
  };
}

export { CUBE_KEYS, keyTurn, createCubeSolve };
