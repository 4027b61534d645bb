// The changes that can be taken back, newest last. A step is { label,
// inverse, sessions, cases? }: `sessions` lists the sessions it may be
// undone from (the one shown when it was made, and any shown in its place
// since), or is ANY for a change that concerns the whole store.

const ANY = 'any';
const CAP = 100;

function undoLog(cap = CAP) {
  const steps = [];
  const concerns = (step, sessionId) => sessionId == null || step.sessions === ANY || step.sessions.includes(sessionId);
  const newest = (sessionId) => {
    let i = steps.length - 1;
    while (i >= 0 && !concerns(steps[i], sessionId)) i--;
    return i;
  };
  return {
    push(step) {
      steps.push(step);
      if (steps.length > cap) steps.shift();
    },
    // The newest step that may be undone from this session (or any), or null.
    peek(sessionId) {
      const i = newest(sessionId);
      return i < 0 ? null : steps[i];
    },
    // The same step, taken off the log.
    take(sessionId) {
      const i = newest(sessionId);
      return i < 0 ? null : steps.splice(i, 1)[0];
    },
    // The newest step may be undone from this session too.
    alsoFrom(sessionId) {
      const step = steps[steps.length - 1];
      if (step && step.sessions !== ANY && !step.sessions.includes(sessionId)) step.sessions.push(sessionId);
    },
    get length() {
      return steps.length;
    },
  };
}

export { undoLog, ANY };
