// The automatic backups as the page runs them: after a change that may make
// one due (a start, a solve, an import) the rules in backups.js are asked,
// and a backup is handed whole to the desktop window, which keeps it in its
// own folder; then the ones past keeping are removed. A browser has no such
// folder and makes none. A failure is said once and tried again next time.
// Restoring reads a backup back through the window, checks it whole, backs
// up the present history, and then imports it: the store takes an import
// whole or not at all, so nothing is merged into a half-written state.
import { BACKUP_HANDLER } from '../shell-contract.js';
import { errorText } from '../error-text.js';
import { store } from './practice-store.js';
import { backupDue, backupName, backupText, checkBackup, parseName, toRemove } from './backups.js';

const state = { listed: false, off: false, folder: null, list: [], failure: null, failureSaid: false, notice: null };
let queue = Promise.resolve();
let tell = (text) => {
  state.notice = text;
};

const shell = () => globalThis.webkit?.messageHandlers?.[BACKUP_HANDLER] ?? null;
const OFF = Symbol('off');

async function ask(message) {
  const a = await shell().postMessage(message);
  if (!a) throw new Error('the window gave no answer');
  if (a.off) {
    state.off = true;
    throw OFF;
  }
  if (a.error) throw new Error(a.error);
  return a;
}

async function relist() {
  const a = await ask({ op: 'list' });
  state.folder = a.folder;
  state.list = (Array.isArray(a.names) ? a.names : []).map(parseName).filter(Boolean).sort((x, y) => y.at - x.at);
  state.listed = true;
}

const totalSolves = () => store.list().reduce((n, s) => n + s.solves.length, 0);

async function write(now) {
  const solves = totalSolves();
  const text = backupText(store.exportJSON(), solves, now);
  const name = backupName(now, solves);
  const length = new TextEncoder().encode(text).length;
  const a = await ask({ op: 'write', name, text, length });
  if (a.bytes !== length) throw new Error(`the window wrote ${a.bytes} of ${length} bytes`);
  await relist();
  for (const old of toRemove(state.list.map((b) => b.name), now)) await ask({ op: 'remove', name: old }).catch(() => {});
  await relist();
}

// Whether this page can keep backups at all (the desktop window, a store that keeps times).
export const backupsKept = () => Boolean(shell()) && !state.off && !(store && store.unkept());

// `say(text)` tells the user, visibly, of a failed backup; it answers false
// when nothing is on show to say it in, and the notice waits for takeNotice().
export function onBackupNotice(say) {
  tell = (text) => {
    if (say(text) === false) state.notice = text;
  };
}

export function takeNotice() {
  const t = state.notice;
  state.notice = null;
  return t;
}

// A backup when one is due; `start` at the page's start. Runs one at a time.
export function checkBackups({ start = false, now = () => Date.now() } = {}) {
  queue = queue.then(async () => {
    if (!backupsKept() || !store.open) return;
    try {
      if (!state.listed) await relist();
      const due = state.failure ? 'again' : backupDue({ solves: totalSolves(), last: state.list[0] ?? null, now: now(), start });
      if (!due) return;
      await write(now());
      state.failure = null;
      state.failureSaid = false;
    } catch (e) {
      if (e === OFF) return;
      state.failure = errorText(e);
      if (!state.failureSaid) {
        state.failureSaid = true;
        tell(`The automatic backup could not be written (${state.failure}); it is tried again after your next solve.`);
      }
    }
  });
  return queue;
}

// What the Backups panel shows: { kept, folder, list: [{ name, at, solves }], failure }.
export async function backupState() {
  // Listed afresh: the folder is the user's too.
  if (backupsKept()) {
    try {
      const run = queue.then(relist);
      queue = run.catch(() => {});
      await run;
    } catch (e) {
      if (e !== OFF) state.failure = errorText(e);
    }
  }
  return { kept: backupsKept(), folder: state.folder, list: [...state.list], failure: state.failure };
}

// Restores the backup `name` after the present history is backed up; the sentence to say.
export function restoreBackup(name, now = () => Date.now()) {
  const run = queue.then(async () => {
    let checked;
    try {
      checked = checkBackup(name, (await ask({ op: 'read', name })).text);
    } catch (e) {
      return e === OFF ? 'Backups are not kept in this run.' : /nothing was restored/.test(errorText(e)) ? errorText(e) : `The backup ${name} could not be read (${errorText(e)}); nothing was restored.`;
    }
    try {
      if (totalSolves()) await write(now());
    } catch (e) {
      return `Your present history could not be backed up first (${e === OFF ? 'backups are off' : errorText(e)}); nothing was restored.`;
    }
    try {
      const r = await store.importText(checked.text);
      const plural = (n, one) => `${n} ${one}${n === 1 ? '' : 's'}`;
      if (!r.solves && !r.sessions) return `Nothing to restore from the backup of ${dateOf(name)}: everything in it is here already.`;
      return `Restored the backup of ${dateOf(name)}: ${plural(r.solves, 'time')}${r.sessions ? ` and ${plural(r.sessions, 'session')}` : ''} brought back; your present history was backed up first.`;
    } catch (e) {
      return `The backup ${name} could not be restored (${errorText(e)}); your history is as it was.`;
    }
  });
  queue = run.then(() => {}, () => {});
  return run;
}

const dateOf = (name) => new Date(parseName(name).at).toLocaleString();
