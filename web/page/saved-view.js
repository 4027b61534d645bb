// What the page remembers between runs: size, method, speed, the cube of
// each size and how it got there, and the letters switch.
import { app } from './page-state.js';
import { speed } from '../player/speed.js';

const VIEW_KEY = 'qprism.view';
const SIZES = [2, 3, 4];

const stored = (cube) => ({ state: [...cube.state], origin: cube.origin });

export function saveView() {
  try {
    // The cube on show stays where it always was (N, state, origin); the
    // other sizes' cubes go beside it.
    const kept = {};
    for (const N of SIZES) if (N !== app.N && app.kept[N]) kept[N] = stored(app.kept[N]);
    localStorage.setItem(
      VIEW_KEY,
      JSON.stringify({ N: app.N, method: app.method, crossColour: app.crossColour, speed: speed(), ...stored(app), kept, letters: app.letters }),
    );
  } catch {
    // Storage can be unavailable (private sessions); the page works without it.
  }
}

const moves = (list) => Array.isArray(list) && list.every((m) => typeof m === 'string');

// A stored cube of size N, if it still describes a real cube: { state, origin }
// with origin null when only the stickers can be trusted.
function cubeOf(N, v) {
  if (!v || !Array.isArray(v.state) || v.state.length !== 6 * N * N) return null;
  if (!v.state.every((c) => Number.isInteger(c) && c >= 0 && c < 6)) return null;
  const o = v.origin;
  return {
    state: Uint8Array.from(v.state),
    origin: o && moves(o.scramble) && moves(o.then) ? { painted: !!o.painted, scramble: o.scramble, then: o.then } : null,
  };
}

// What was saved, if it still describes a real cube of a size we have.
export function savedView() {
  try {
    const v = JSON.parse(localStorage.getItem(VIEW_KEY));
    if (!v || !SIZES.includes(v.N)) return null;
    const shown = cubeOf(v.N, v);
    const kept = {};
    for (const N of SIZES) {
      const k = N !== v.N && v.kept && typeof v.kept === 'object' ? cubeOf(N, v.kept[N]) : null;
      if (k) kept[N] = { state: k.state, origin: k.origin ?? { painted: true, scramble: [], then: [] } };
    }
    return {
      N: v.N,
      method: ['speed', 'shortest'].includes(v.method) ? v.method : 'beginner',
      crossColour: ['white', 'yellow', 'any'].includes(v.crossColour) ? v.crossColour : 'both',
      speed: Number(v.speed),
      state: shown ? shown.state : null,
      origin: shown ? shown.origin : null,
      kept,
      letters: v.letters === true,
    };
  } catch {
    return null;
  }
}
