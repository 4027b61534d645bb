// Automatic backups of the whole practice history, decided here and kept by
// the desktop window (backup-keeper.js hands them over). Pure: the clock is
// a parameter, so the rules are tested against any date.
//
// A backup is our own JSON export with a "backup" entry in front
// ({ version, solves, written }): Import… reads it as an export too. Its
// name carries its date (UTC) and its number of solves, so the list needs
// no file opened: q-prism-backup-YYYYMMDD-HHMMSS-N.json.
import { EXPORT_FORMAT, EXPORT_VERSION } from './import-formats.js';

const BACKUP_VERSION = 1;
const EVERY = 100;
const NEWEST = 10;
const MONTHS = 12;

const two = (n) => String(n).padStart(2, '0');

function backupName(at, solves) {
  const d = new Date(at);
  const day = `${d.getUTCFullYear()}${two(d.getUTCMonth() + 1)}${two(d.getUTCDate())}`;
  return `q-prism-backup-${day}-${two(d.getUTCHours())}${two(d.getUTCMinutes())}${two(d.getUTCSeconds())}-${solves}.json`;
}

// { name, at, solves } for a backup's name, or null for any other name.
function parseName(name) {
  const m = /^q-prism-backup-(\d{4})(\d\d)(\d\d)-(\d\d)(\d\d)(\d\d)-(\d{1,9})\.json$/.exec(name);
  if (!m) return null;
  const at = Date.UTC(+m[1], m[2] - 1, +m[3], +m[4], +m[5], +m[6]);
  return Number.isFinite(at) ? { name, at, solves: Number(m[7]) } : null;
}

// The computer's own calendar day of a date: a day starts at local midnight.
const localDay = (t) => {
  const d = new Date(t);
  return d.getFullYear() * 10000 + (d.getMonth() + 1) * 100 + d.getDate();
};

// Why a backup is due now, or null: the first one once there are solves; after
// every 100 new solves; and at the first start of a day with solves the
// newest backup does not hold. `last` is the newest backup ({ at, solves }).
function backupDue({ solves, last, now, start = false }) {
  if (!solves) return null;
  if (!last) return 'first';
  if (solves - last.solves >= EVERY) return 'hundred';
  if (start && solves !== last.solves && localDay(now) !== localDay(last.at)) return 'day';
  return null;
}

// The names to remove: the newest ten stay, and for each of the last twelve
// months (this one included) the newest backup of that month.
function toRemove(names, now) {
  const list = names.map(parseName).filter(Boolean).sort((a, b) => b.at - a.at || (a.name < b.name ? 1 : -1));
  const keep = new Set(list.slice(0, NEWEST).map((b) => b.name));
  const d = new Date(now);
  const oldest = Date.UTC(d.getUTCFullYear(), d.getUTCMonth() - (MONTHS - 1), 1);
  const seen = new Set();
  for (const b of list) {
    if (b.at < oldest) continue;
    const month = new Date(b.at).toISOString().slice(0, 7);
    if (!seen.has(month)) keep.add(b.name);
    seen.add(month);
  }
  return list.filter((b) => !keep.has(b.name)).map((b) => b.name);
}

// The backup's text, from the store's JSON export.
function backupText(exportText, solves, now) {
  const head = JSON.stringify({ version: BACKUP_VERSION, solves, written: new Date(now).toISOString() });
  return `{\n  "backup": ${head},${exportText.slice(exportText.indexOf('{') + 1)}`;
}

// A backup read back, checked before anything is restored from it: its
// text (for the store's import) and its number of solves. Throws, naming
// the backup, for one that is damaged, cut short, not a backup, or from a
// newer version.
function checkBackup(name, text) {
  let data;
  try {
    data = JSON.parse(text);
  } catch {
    throw new Error(`The backup ${name} is damaged or cut short; nothing was restored.`);
  }
  const b = data && typeof data === 'object' ? data.backup : null;
  if (!b || typeof b !== 'object' || data.format !== EXPORT_FORMAT) throw new Error(`${name} is not a Q-Prism backup; nothing was restored.`);
  if (!(b.version <= BACKUP_VERSION) || !(data.version <= EXPORT_VERSION)) throw new Error(`The backup ${name} was written by a newer version of Q-Prism; nothing was restored.`);
  const held = Array.isArray(data.sessions) ? data.sessions.reduce((n, s) => n + (Array.isArray(s?.solves) ? s.solves.length : 0), 0) : -1;
  const named = parseName(name)?.solves;
  if (held !== b.solves || (named != null && named !== b.solves))
    throw new Error(`The backup ${name} is damaged: it holds ${Math.max(held, 0)} of its ${b.solves} solves; nothing was restored.`);
  return { text, solves: held };
}

export { BACKUP_VERSION, backupName, parseName, backupDue, toRemove, backupText, checkBackup };
