// Export and import of every practice session, as JSON or CSV (and the
// files of other timers). Each returns the sentence to tell the user.
import { store } from './practice-store.js';
import { saveText } from '../save-text.js';

// The desktop window asks where to save and writes the file; a browser
// downloads it.
export async function exportSessions(kind) {
  let text;
  try {
    text = kind === 'json' ? store.exportJSON() : store.exportCSV();
  } catch (e) {
    return `Nothing exported: ${e.message}`;
  }
  const what = `every session as ${kind.toUpperCase()}`;
  const r = await saveText(`q-prism-sessions.${kind}`, text, kind === 'json' ? 'application/json' : 'text/csv');
  if (r.saved) return `Saved ${what} to ${r.saved}.`;
  if (r.cancelled) return 'Export cancelled: nothing was saved.';
  if (r.error) return `Could not save ${what}: ${r.error}.`;
  return `Exported ${what}.`;
}

// The file chosen in `input`, added to the store; null when none was
// chosen. `reading` is told first: a big file takes a moment.
export async function importSessions(input, reading = () => {}) {
  const f = input.files && input.files[0];
  input.value = '';
  if (!f) return null;
  try {
    reading(`Reading ${f.name}…`);
    return importMessage(await store.importText(await f.text()));
  } catch (e) {
    return /^(Nothing imported|The import could not be finished)/.test(e.message) ? e.message : `Nothing imported: ${e.message}`;
  }
}

// "Imported N times in M sessions; skipped K (why)."
export function importMessage(r) {
  const plural = (n, one, many) => `${n} ${n === 1 ? one : many}`;
  const kindA = `${/^[aeiou]/i.test(r.kind) ? 'an' : 'a'} ${r.kind}`;
  const skipped = r.skipped.reduce((a, x) => a + x.count, 0);
  const why = r.skipped.map((x) => `${x.count} ${x.why}`).join('; ');
  const cases = (r.caseTimes ? `, and ${plural(r.caseTimes, 'case drill time', 'case drill times')}` : '') +
    (r.recognition ? `, and ${plural(r.recognition, 'recognition time', 'recognition times')}` : '');
  const head = r.solves || r.sessions
    ? `Imported ${plural(r.solves, 'time', 'times')} in ${plural(r.into, 'session', 'sessions')}${r.sessions ? ` (${r.sessions} new)` : ''}${cases} from ${kindA}`
    : r.caseTimes || r.recognition
      ? `Imported ${cases.slice(6)} from ${kindA}; every solve in it is here already`
      : `Nothing new in this ${r.kind}: every time in it is here already`;
  // Solves kept whose moves (or phases) could not be read: "kept 3 times without their moves".
  const partial = (r.partial ?? []).map((x) => `kept ${plural(x.count, 'time', 'times')} ${x.why} (they could not be read)`).join('; ');
  return `${head}${skipped ? `; skipped ${skipped} (${why})` : ''}${partial ? `; ${partial}` : ''}.`;
}
