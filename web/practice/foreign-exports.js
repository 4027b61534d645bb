// Files other timers read, written from the practice store's sessions: the
// common web timer's JSON export and the Android timer's backup, laid out as
// those timers write them (the same layouts import-formats.js reads back).
// What a layout cannot hold is listed before anything is saved, so the page
// can say it first; nothing is dropped without a word.
//
// A session here is { id, puzzle, name, created, solves: [{ id, ms, penalty,
// scramble, at, comment, moves?, phases?, inspection? }] }, times in whole
// milliseconds without the +2.

// The web timer's events for our puzzles: its random-state 2×2, the 3×3 and
// the 4×4 of competitions.
const WEB_TIMER_EVENT = { 2: '222so', 3: '333', 4: '444wca' };
const WEB_TIMER_PENALTY = { '': 0, '+2': 2000, DNF: -1 };

const count = (sessions, test) => sessions.reduce((n, s) => n + s.solves.filter(test).length, 0);

// What the web timer's JSON cannot keep: dates finer than a second, our ids
// (a solve read back is known by its date, time and scramble instead), the
// inspection a solve used.
function webTimerLosses(sessions) {
  const out = [];
  const finer = count(sessions, (x) => x.at % 1000 !== 0);
  if (finer) out.push(`${finer} ${finer === 1 ? 'date is' : 'dates are'} kept to the second (that timer keeps no milliseconds).`);
  const inspected = count(sessions, (x) => x.inspection != null);
  if (inspected) out.push(`${inspected} ${inspected === 1 ? "solve's inspection time is" : "solves' inspection times are"} left out (that timer keeps none).`);
  return out;
}

// A solve's time with the ends of its earlier phases, the latest first, as
// that timer lists them; its moves as the fifth entry with the puzzle and
// how many turns they are (whole-cube turns not counted).
const WEB_TIMER_PUZZLE = { 2: '222', 3: '333', 4: '444' };
function webTimerSolve(x, puzzle) {
  const row = [[WEB_TIMER_PENALTY[x.penalty], x.ms, ...[...(x.phases ?? [])].reverse()], x.scramble, x.comment ?? '', Math.floor(x.at / 1000)];
  if (x.moves) {
    const turns = x.moves.split(' ').filter((m) => !/^[xyz]/.test(m)).length;
    row.push([x.moves, WEB_TIMER_PUZZLE[puzzle], turns]);
  }
  return row;
}

function webTimerJSON(sessions) {
  const data = {};
  const meta = {};
  sessions.forEach((s, i) => {
    const n = i + 1;
    data[`session${n}`] = s.solves.map((x) => webTimerSolve(x, s.puzzle));
    meta[n] = { name: s.name, opt: { scrType: WEB_TIMER_EVENT[s.puzzle] }, rank: n };
  });
  data.properties = { sessionData: JSON.stringify(meta) };
  return JSON.stringify(data) + '\n';
}

// The Android timer's backup cannot hold a session without solves (a line is
// a solve) nor two sessions of one puzzle with the same name (its category
// is the name).
function androidLosses(sessions) {
  const out = [];
  const withMoves = count(sessions, (x) => x.moves || x.phases);
  if (withMoves) out.push(`${withMoves} ${withMoves === 1 ? "solve's moves or phases are" : "solves' moves and phases are"} left out (that backup keeps times only).`);
  const empty = sessions.filter((s) => !s.solves.length);
  if (empty.length) out.push(`${empty.length} empty ${empty.length === 1 ? 'session is' : 'sessions are'} left out (that backup lists solves only): ${empty.map((s) => `"${s.name}"`).join(', ')}.`);
  const seen = new Map();
  for (const s of sessions.filter((x) => x.solves.length)) {
    const key = `${s.puzzle}\n${s.name}`;
    if (seen.has(key)) out.push(`Two ${s.puzzle}×${s.puzzle} sessions are both called "${s.name}": that backup reads them back as one.`);
    seen.set(key, true);
  }
  return out;
}

const ANDROID_PENALTY = { '': 0, '+2': 1, DNF: 2 };
const ANDROID_HEADER = 'Puzzle,Category,Time(millis),Date(millis),Scramble,Penalty,Comment';
// Every field quoted, a quote inside doubled, as a CSV reader expects.
const quoted = (v) => `"${String(v).replace(/"/g, '""')}"`;

function androidBackup(sessions) {
  const lines = [ANDROID_HEADER];
  for (const s of sessions)
    for (const x of s.solves)
      lines.push(
        [`${s.puzzle}${s.puzzle}${s.puzzle}`, s.name, x.ms + (x.penalty === '+2' ? 2000 : 0), x.at, x.scramble, ANDROID_PENALTY[x.penalty], x.comment ?? '']
          .map(quoted)
          .join(';'),
      );
  return lines.join('\n') + '\n';
}

// The layouts by name, as the export menu offers them.
const FOREIGN_EXPORTS = {
  webTimer: { label: 'Web timer JSON', name: 'web-timer-export.txt', type: 'application/json', write: webTimerJSON, losses: webTimerLosses },
  android: { label: 'Android timer backup', name: 'android-timer-backup.txt', type: 'text/csv', write: androidBackup, losses: androidLosses },
};

export { FOREIGN_EXPORTS, webTimerJSON, androidBackup, webTimerLosses, androidLosses };
