// A round as a competition runs it: attempts one at a time, an average of
// five (or a mean of three), an optional cut-off after the first attempts
// and an optional time limit, ended by a result sheet. Pure: the timer view
// feeds it solves and shows what it answers.
//
// The rules as competitions apply them: an attempt that reaches the time
// limit is a DNF; with a cut-off, only a competitor with a result better
// than it in the first attempts (usually two) goes on to the rest, and one
// who does not has a best single and no average; an average of five drops
// the best and the worst, a mean of three drops nothing, two DNFs (one, in a
// mean) make it a DNF; singles count to the hundredth as the timer shows
// them, and the average is rounded to the nearest hundredth (to the second
// from ten minutes up).
import { DNF, effective, formatTime } from './stats.js';

const FORMATS = { ao5: { attempts: 5, drop: 1, name: 'Average of 5' }, mo3: { attempts: 3, drop: 0, name: 'Mean of 3' } };

// { format, cutoff: { attempts, ms } | null, timeLimitMs | null } checked:
// the cut-off's attempts are fewer than the round's, times are positive.
function newRound({ format = 'ao5', cutoff = null, timeLimitMs = null } = {}) {
  const f = FORMATS[format];
  if (!f) throw new Error(`No round format "${format}".`);
  if (cutoff && !(Number.isInteger(cutoff.attempts) && cutoff.attempts >= 1 && cutoff.attempts < f.attempts && cutoff.ms > 0))
    throw new Error('A cut-off needs a time and fewer attempts than the round has.');
  if (timeLimitMs != null && !(timeLimitMs > 0)) throw new Error('A time limit must be a time.');
  return { format, cutoff, timeLimitMs, attempts: [] };
}

// The attempt as it counts: reaching the time limit makes it a DNF.
function counted(round, solve) {
  if (round.timeLimitMs != null && solve.penalty !== 'DNF' && effective(solve) >= round.timeLimitMs) return { ...solve, penalty: 'DNF', overLimit: true };
  return solve;
}

function madeCutoff(round) {
  const c = round.cutoff;
  if (!c || round.attempts.length < c.attempts) return null;
  return round.attempts.slice(0, c.attempts).some((a) => effective(a) < c.ms);
}

function isDone(round) {
  const f = FORMATS[round.format];
  if (round.attempts.length >= f.attempts) return true;
  return madeCutoff(round) === false;
}

// A new round with one more attempt; a finished round takes none.
function addAttempt(round, solve) {
  if (isDone(round)) throw new Error('The round is over.');
  return { ...round, attempts: [...round.attempts, counted(round, solve)] };
}

const roundAverage = (ms) => (ms >= 600000 ? Math.round(ms / 1000) * 1000 : Math.round(ms / 10) * 10);

// { done, next, best, average, madeCutoff }: `next` the attempt number to
// make (null once done), `average` only for a round with all its attempts.
function roundResult(round) {
  const f = FORMATS[round.format];
  const times = round.attempts.map(effective);
  const best = times.length ? Math.min(...times) : null;
  let average = null;
  if (times.length === f.attempts) {
    const kept = [...times].sort((a, b) => a - b).slice(f.drop, f.attempts - f.drop);
    average = kept.includes(DNF) ? DNF : roundAverage(kept.reduce((a, t) => a + t, 0) / kept.length);
  }
  const done = isDone(round);
  return { done, next: done ? null : round.attempts.length + 1, best, average, madeCutoff: madeCutoff(round) };
}

// The result sheet as lines of text: each attempt (the dropped ones in
// parentheses, as a sheet writes them), the best and the average.
function resultSheet(round) {
  const f = FORMATS[round.format];
  const r = roundResult(round);
  const times = round.attempts.map(effective);
  const dropped = new Set();
  if (times.length === f.attempts && f.drop) {
    const order = times.map((t, i) => [t, i]).sort((a, b) => a[0] - b[0] || a[1] - b[1]);
    dropped.add(order[0][1]).add(order[order.length - 1][1]);
  }
  const lines = [`${f.name}${round.cutoff ? `, cut-off ${formatTime(round.cutoff.ms)} in ${round.cutoff.attempts}` : ''}${round.timeLimitMs ? `, time limit ${formatTime(round.timeLimitMs)}` : ''}`];
  round.attempts.forEach((a, i) => {
    const t = a.penalty === 'DNF' ? 'DNF' : formatTime(effective(a)) + (a.penalty === '+2' ? ' (+2)' : '');
    lines.push(`${i + 1}. ${dropped.has(i) ? `(${t})` : t}${a.overLimit ? ' — over the time limit' : ''}`);
  });
  if (r.madeCutoff === false) lines.push('Cut-off not made: the round ends here.');
  lines.push(`Best: ${formatTime(r.best)}`);
  lines.push(`${f.name === 'Mean of 3' ? 'Mean' : 'Average'}: ${r.average == null ? '—' : formatTime(r.average, { average: true })}`);
  return lines;
}

// A competition session's solves as the rounds they make, in order: each
// round ends when it has its attempts or missed its cut-off, and the next
// solve starts the next. The last one may be under way.
function roundsOf(solves, opts) {
  const rounds = [];
  let round = null;
  for (const x of solves) {
    if (!round || isDone(round)) rounds.push((round = newRound(opts)));
    round = addAttempt(round, x);
    rounds[rounds.length - 1] = round;
  }
  return rounds;
}

export { FORMATS, newRound, addAttempt, roundResult, resultSheet, roundsOf };
