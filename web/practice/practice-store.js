// Practice's storage: the sessions store and the timer's switches.
// The store opens at once and loads in the background (the timer works
// meanwhile and keeps what is timed). Its home is IndexedDB; the page's
// earlier localStorage entries move there on the first start. Without
// IndexedDB nothing is moved and the page says that times are not kept.
import { openStore } from './store/store.js';
import { idbBackend } from './store/idb-backend.js';
import { memoryBackend } from './store/memory-backend.js';
import { localEntries } from './store/local-entries.js';
import { errorText } from '../error-text.js';

const SETTINGS_KEY = 'qprism.practice.settings';
let ls = null;

// The timer's two switches, kept in localStorage.
export const settings = {
  inspection: false,
  sound: true,
  save() {
    try {
      ls.setItem(SETTINGS_KEY, JSON.stringify({ inspection: settings.inspection, sound: settings.sound }));
    } catch {
      // Not kept; the switches still work for this visit.
    }
  },
};
export let store = null;

export function openPracticeStore() {
  try {
    ls = window.localStorage;
    ls.length;
  } catch {
    ls = null; // blocked: the settings and earlier times are out of reach
  }
  let useLocal = false;
  let unkept = null;
  // Another Q-Prism process has the store open (the desktop window says so
  // before this page runs): two writers would each rewrite the last chunk
  // from their own copy, so this page writes nothing there.
  const inUse = globalThis.qprismStoreInUse === true;
  if (inUse) unkept = "Another Q-Prism window has your times open, so new times cannot be kept in this one. Export JSON saves this visit's times to a file.";
  const real = inUse ? Promise.resolve(memoryBackend()) : idbBackend().then(
    (b) => ((useLocal = Boolean(ls)), b),
    (e) => {
      unkept = `Times cannot be kept on this computer (${errorText(e)}); they last until the window closes. Export JSON saves them to a file.`;
      return memoryBackend();
    },
  );
  const backend = {
    load: async () => (await real).load(),
    commit: async (batch) => (await real).commit(batch),
    countSolves: async (sid) => (await real).countSolves(sid),
    readCases: async () => (await real).readCases(),
  };
  store = openStore(backend, { local: () => (useLocal ? localEntries(ls) : null), unkept: () => unkept });
  try {
    const kept = JSON.parse(ls && ls.getItem(SETTINGS_KEY)) || {};
    if (typeof kept.inspection === 'boolean') settings.inspection = kept.inspection;
    if (typeof kept.sound === 'boolean') settings.sound = kept.sound;
  } catch {
    // Settings are two switches; their defaults will do.
  }
  return store;
}

// What the user should know about the stored times, or null.
export function storeProblems() {
  const unkept = store.unkept();
  if (unkept) return unkept;
  const n = store.problems.length;
  return n ? `${n} stored practice ${n === 1 ? 'entry' : 'entries'} could not be read; left as they are, the rest is here.` : null;
}

// Runs a change the store may refuse (still opening): returns the reason
// instead of throwing, or null when it went ahead (a failed save is told
// through the store's listeners).
export function attempt(fn) {
  try {
    const r = fn();
    if (r && typeof r.catch === 'function') r.catch(() => {});
    return null;
  } catch (e) {
    return e.message;
  }
}
