// The Shortest method's searches, off the page's thread: a 3×3 search takes
// up to a second, and its tables a few seconds to build, during which the
// page would not answer a key. Built as soon as the worker starts, so that
// they are ready by the time the user asks. Each request { id, N, state }
// is answered { id, moves } or { id, error }.
import { shortest } from './solve-shortest.js';
import { prepare2 } from '../search/tables-2x2.js';
import { prepare3, prepareMore3 } from '../search/tables-3x3.js';

self.onmessage = (e) => {
  const { id, N, state } = e.data;
  try {
    postMessage({ id, moves: shortest(N, Uint8Array.from(state)) });
  } catch (err) {
    postMessage({ id, error: err && err.message ? err.message : String(err) });
  }
};

prepare2();
prepare3();
postMessage({ ready: true });
// The tables that make the 3×3 searches quicker, in slices so that a
// request is answered meanwhile.
const more = () => prepareMore3(performance.now() + 20) || setTimeout(more, 0);
more();
