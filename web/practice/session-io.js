// Export and import of every practice session, as JSON or CSV. Each returns
// the sentence to tell the user.
import { store } from './practice-store.js';
import { saveText } from '../save-text.js';
import { importRecognition, withRecognition } from './case-stats.js';

// The desktop window asks where to save and writes the file; a browser
// downloads it.
export async function exportSessions(kind) {
  const text = kind === 'json' ? withRecognition(store.exportJSON()) : store.exportCSV();
  const what = `every session as ${kind.toUpperCase()}`;
  const r = await saveText(`q-prism-sessions.${kind}`, text, kind === 'json' ? 'application/json' : 'text/csv');
  if (r.saved) return `Saved ${what} to ${r.saved}.`;
  if (r.cancelled) return 'Export cancelled: nothing was saved.';
  if (r.error) return `Could not save ${what}: ${r.error}.`;
  return `Exported ${what}.`;
}

// The file chosen in `input`, added to the store; null when none was chosen.
export async function importSessions(input) {
  const f = input.files && input.files[0];
  input.value = '';
  if (!f) return null;
  try {
    const text = await f.text();
    const r = store.importText(text);
    // The recognition drill's times, kept apart from the store (case-stats.js).
    const rec = importRecognition(text);
    if (rec) r.skipped.push(...rec.skipped);
    return `Imported ${r.solves} new ${r.solves === 1 ? 'time' : 'times'} and ${r.sessions} new ${r.sessions === 1 ? 'session' : 'sessions'}` +
      (r.caseTimes ? `, and ${r.caseTimes} case drill ${r.caseTimes === 1 ? 'time' : 'times'}` : '') +
      (rec?.added ? `, and ${rec.added} recognition ${rec.added === 1 ? 'time' : 'times'}` : '') +
      (r.skipped.length ? `; skipped ${r.skipped.length} that could not be read (${r.skipped.slice(0, 3).join(', ')}).` : '.');
  } catch (e) {
    return `Nothing imported: ${e.message}`;
  }
}
