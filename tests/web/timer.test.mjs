import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createTimer, sessionTiming } from '../../web/practice/timer.js';

// A timer on a clock the test moves by hand.
function rig(opts = {}) {
  const clock = { t: 1000 };
  const timer = createTimer({ now: () => clock.t, ...opts });
  const wait = (ms) => (clock.t += ms);
  return { timer, wait };
}

test('hold, turn green, release to start, any press stops with the exact time', () => {
  const { timer, wait } = rig();
  assert.equal(timer.phase, 'idle');
  timer.press();
  assert.equal(timer.phase, 'holding');
  wait(299);
  assert.equal(timer.phase, 'holding');
  wait(1);
  assert.equal(timer.phase, 'ready');
  timer.release();
  assert.equal(timer.phase, 'running');
  wait(12345.6);
  assert.equal(timer.view().ms, 12345.6);
  assert.deepEqual(timer.press(), { ms: 12346, penalty: '' });
  assert.equal(timer.phase, 'idle');
});

test('a short tap starts nothing, and the stopping press must be released first', () => {
  const { timer, wait } = rig();
  timer.press();
  wait(150);
  timer.release();
  assert.equal(timer.phase, 'idle');
  timer.press();
  wait(400);
  timer.release();
  wait(1000);
  timer.press(); // stops
  wait(400);
  assert.equal(timer.phase, 'idle', 'the key still held after stopping does not arm a new start');
  assert.equal(timer.press(), null);
  timer.release();
  timer.press();
  wait(300);
  assert.equal(timer.phase, 'ready');
});

test('inspection: penalties by when the solve starts, warnings once each', () => {
  const cases = [
    // inspection used before the release that starts, expected penalty
    [5000, ''],
    [15000, ''],
    [15001, '+2'],
    [17000, '+2'],
    [17001, 'DNF'],
    [30000, 'DNF'],
  ];
  for (const [used, penalty] of cases) {
    const { timer, wait } = rig({ inspection: true });
    timer.press();
    assert.equal(timer.phase, 'inspecting');
    timer.release();
    wait(used - 300);
    timer.press();
    wait(300);
    timer.release();
    assert.equal(timer.phase, 'running', `used ${used}`);
    wait(9000);
    assert.deepEqual(timer.press(), { ms: 9000, penalty, inspection: used }, `used ${used}`);
  }

  const { timer, wait } = rig({ inspection: true });
  timer.press();
  timer.release();
  const warnings = [];
  for (let t = 0; t < 16000; t += 500) {
    wait(500);
    const v = timer.view();
    if (v.warning) warnings.push([t + 500, v.warning]);
  }
  assert.deepEqual(warnings, [[8000, 8000], [12000, 12000]]);
  assert.equal(timer.view().inspectionLeft, 0);
  assert.equal(timer.view().inspectionPenalty, '+2');
});

test('during inspection a short tap keeps inspecting; cancel goes back to idle', () => {
  const { timer, wait } = rig({ inspection: true });
  timer.press();
  timer.release();
  wait(2000);
  timer.press();
  wait(100);
  timer.release();
  assert.equal(timer.phase, 'inspecting');
  assert.equal(timer.view().inspectionLeft, 12900);
  timer.press();
  wait(500);
  timer.dropHold(); // the window lost the key: no start, inspection goes on
  assert.equal(timer.phase, 'inspecting');
  timer.release();
  assert.equal(timer.phase, 'inspecting');
  timer.cancel();
  assert.equal(timer.phase, 'idle');
});

test("a session's inspection length and hold: penalties, warnings and the hold follow them", () => {
  // length, inspection used before the start, penalty
  const penalties = [
    [8000, 8000, ''], [8000, 8001, '+2'], [8000, 10000, '+2'], [8000, 10001, 'DNF'],
    [12000, 12000, ''], [12000, 13500, '+2'], [12000, 14001, 'DNF'],
    [15000, 15001, '+2'],
  ];
  for (const [length, used, penalty] of penalties) {
    const { timer, wait } = rig({ inspection: length, holdMs: 0 });
    timer.press();
    timer.release();
    wait(used);
    timer.press();
    timer.release(); // no hold: the start is the release
    assert.equal(timer.phase, 'running', `${length}/${used}`);
    wait(5000);
    assert.deepEqual(timer.press(), { ms: 5000, penalty, inspection: used }, `${length}/${used}`);
  }
  // The warnings come 7 and 3 seconds before the end: none before the start of inspection.
  for (const [length, want] of [[15000, [8000, 12000]], [12000, [5000, 9000]], [8000, [1000, 5000]]]) {
    const { timer, wait } = rig({ inspection: length });
    timer.press();
    timer.release();
    const warnings = [];
    for (let t = 0; t < length; t += 500) {
      wait(500);
      const v = timer.view();
      if (v.warning) warnings.push(v.warning);
    }
    assert.deepEqual(warnings, want, `${length}`);
    assert.equal(timer.view().warned, 2);
  }
  // The hold before a start, and what is out of range: no inspection, the hold clamped.
  for (const [holdMs, ready] of [[0, 0], [1000, 1000], [5000, 1000], [-5, 0], [undefined, 300]]) {
    const { timer, wait } = rig({ holdMs });
    timer.press();
    if (ready) {
      wait(ready - 1);
      assert.equal(timer.phase, 'holding', `hold ${holdMs}`);
      wait(1);
    }
    assert.equal(timer.phase, 'ready', `hold ${holdMs}`);
  }
  assert.equal(rig({ inspection: 9000 }).timer.inspection, 0);
  assert.equal(rig({ inspection: true }).timer.inspection, 15000);
  // Changed between solves only.
  const { timer, wait } = rig({ inspection: 8000 });
  timer.press();
  timer.setInspection(15000);
  timer.setHold(0);
  timer.release();
  wait(9000);
  assert.equal(timer.view().inspectionPenalty, '+2', 'still the 8 s inspection it began with');
});

test('the settings stored with a session are read only when the timer offers them', () => {
  const cases = [
    [{ timing: { inspection: 8000, hold: 0 } }, {}, { inspection: 8000, hold: 0, phases: 1 }],
    [{ timing: { inspection: 12000, hold: 1000, phases: 4 } }, { inspection: 15000 }, { inspection: 12000, hold: 1000, phases: 4 }],
    [{ name: 'never set' }, { inspection: 15000 }, { inspection: 15000, hold: 300, phases: 1 }],
    [{ name: 'never set' }, {}, { inspection: 0, hold: 300, phases: 1 }],
    [{ timing: { inspection: 9000, hold: 250, phases: 9 } }, {}, { inspection: 0, hold: 300, phases: 1 }],
    [{ timing: { inspection: '15000', hold: -100, phases: '2' } }, { inspection: 15000 }, { inspection: 15000, hold: 300, phases: 1 }],
    [{ timing: 'fast' }, {}, { inspection: 0, hold: 300, phases: 1 }],
    [null, {}, { inspection: 0, hold: 300, phases: 1 }],
  ];
  for (const [session, fallback, want] of cases) assert.deepEqual(sessionTiming(session, fallback), want, JSON.stringify(session));
});

test('a mat drives the clock: its time is the one kept, once, and keys do not stop it', () => {
  const { timer, wait } = rig();
  timer.matStart();
  assert.equal(timer.phase, 'running');
  assert.equal(timer.byMat, true);
  wait(5000);
  assert.equal(timer.press(), null, 'a key while the mat times records nothing');
  assert.equal(timer.phase, 'running');
  assert.deepEqual(timer.matStop(4987), { ms: 4987, penalty: '' });
  assert.equal(timer.matStop(4987), null, 'the same stop again');
  assert.equal(timer.phase, 'idle');

  timer.matStart();
  assert.equal(timer.matCancel(), true);
  assert.equal(timer.phase, 'idle');
  assert.equal(timer.matStop(1000), null, 'a stop after a reset');

  // A solve timed on the keyboard is the keyboard's: the mat neither stops nor cancels it.
  timer.press();
  wait(300);
  timer.release();
  assert.equal(timer.matStop(1234), null);
  assert.equal(timer.matCancel(), false);
  wait(1000);
  assert.deepEqual(timer.press(), { ms: 1000, penalty: '' });
});

test('inspection begun on the computer ends when the mat starts, with its penalty', () => {
  // The session's own inspection length counts, an 8 s one as much as the usual 15 s.
  for (const [length, used, penalty] of [[true, 10000, ''], [true, 16000, '+2'], [true, 18000, 'DNF'], [8000, 9000, '+2'], [8000, 10500, 'DNF']]) {
    const { timer, wait } = rig({ inspection: length });
    timer.press();
    timer.release();
    wait(used);
    timer.matStart();
    wait(7000);
    assert.deepEqual(timer.matStop(7010), { ms: 7010, penalty }, `${length}: used ${used}`);
  }
});

test('timed in phases: each press ends a phase, the last one stops; held keys and settings mid-solve change nothing', () => {
  const { timer, wait } = rig({ phases: 4, holdMs: 0 });
  timer.press();
  timer.release();
  const presses = [1900, 5300, 2600];
  for (const ms of presses) {
    wait(ms);
    assert.equal(timer.press(), null, 'a phase ends, the clock runs on');
    assert.equal(timer.running, true);
    timer.setPhases(2); // not while a solve is under way
    timer.release();
  }
  assert.deepEqual(timer.view().splits, [1900, 7200, 9800]);
  wait(2545);
  assert.deepEqual(timer.press(), { ms: 12345, penalty: '', phases: [1900, 7200, 9800] });
  assert.equal(timer.running, false);
  // The next solve starts with no phases done; one phase is a plain solve.
  timer.release();
  timer.setPhases(1);
  timer.press();
  timer.release();
  wait(3000);
  assert.deepEqual(timer.press(), { ms: 3000, penalty: '' });
  for (const n of [0, 9, 2.5, '3']) assert.equal(rig({ phases: n }).timer.phases, 1, `${n}`);
});
