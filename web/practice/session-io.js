// Export and import of every practice session, as JSON or CSV (and the
// files of other timers). Each returns the sentence to tell the user.
import { store } from './practice-store.js';
import { saveText } from '../save-text.js';
import { FOREIGN_EXPORTS } from './foreign-exports.js';

// Our own layouts, and those of other timers (foreign-exports.js) by name.
const OWN = {
  json: { label: 'JSON', name: 'q-prism-sessions.json', type: 'application/json' },
  csv: { label: 'CSV', name: 'q-prism-sessions.csv', type: 'text/csv' },
};
export const EXPORT_KINDS = [...Object.keys(OWN), ...Object.keys(FOREIGN_EXPORTS)];
export const exportLabel = (kind) => (OWN[kind] ?? FOREIGN_EXPORTS[kind]).label;

// The desktop window asks where to save and writes the file; a browser
// downloads it. What another timer's layout cannot hold is handed to `tell`
// before the save dialog opens, and said again with the outcome.
export async function exportSessions(kind, tell = () => {}) {
  const own = OWN[kind];
  const foreign = FOREIGN_EXPORTS[kind];
  if (!own && !foreign) return `Nothing exported: there is no layout called "${kind}".`;
  let text;
  let losses = [];
  try {
    if (own) text = kind === 'json' ? store.exportJSON() : store.exportCSV();
    else {
      const sessions = store.exportSessions();
      losses = foreign.losses(sessions);
      text = foreign.write(sessions);
    }
  } catch (e) {
    return `Nothing exported: ${e.message}`;
  }
  const { label, name, type } = own ?? foreign;
  const what = `every session as ${label}`;
  const lost = losses.length ? ` Not kept in that layout: ${losses.join(' ')}` : '';
  if (losses.length) tell(`Before you save, not kept in ${label}: ${losses.join(' ')}`);
  const r = await saveText(name, text, type);
  if (r.saved) return `Saved ${what} to ${r.saved}.${lost}`;
  if (r.cancelled) return 'Export cancelled: nothing was saved.';
  if (r.error) return `Could not save ${what}: ${r.error}.`;
  return `Exported ${what}.${lost}`;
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
