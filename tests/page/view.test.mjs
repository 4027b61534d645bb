// The solve view and the page as a user drives them: pasted notation, a cube
// label that never goes stale, the player's keys and timeline, focus, and
// what survives a restart.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openPage, withPage } from './harness.mjs';
import { play, solvedCube, toEngine } from '../web/independent-cube.mjs';

const click = (page, id) => page.evaluate((i) => document.getElementById(i).click(), id);
const text = (page, id) => page.evaluate((i) => document.getElementById(i).textContent, id);
// What the canvas tells assistive technology about the cube (not the cursor).
const cubeText = (page) =>
  page.evaluate(() => /The \d×\d cube.*$/.exec(document.querySelector('.qp-canvas').getAttribute('aria-label') + document.getElementById('canvasText').textContent)[0]);
// The description the page would give of the cube after `moves` from solved.
const describe = (page, N, moves) =>
  page.evaluate(async ([n, m]) => {
    const { applyMoves, solvedState } = await import(new URL('model/sticker-cube.js', location.href));
    const { describeCube } = await import(new URL('view/painting.js', location.href));
    return describeCube(n, applyMoves(n, solvedState(n), m));
  }, [N, moves]);

const pageState = (page) =>
  page.evaluate(async () => [...(await import(new URL('page/page-state.js', location.href))).app.state]);

async function turn(page, value) {
  await page.fill('#turnInput', value);
  await page.press('#turnInput', 'Enter');
}

test('pasted notation turns the cube; a bad token is named under the field, marks it invalid and turns nothing', async () => {
  await withPage(async ({ page }) => {
    const good = [
      // [text typed, moves it stands for]
      ["(R U R' U')3", "R U R' U' R U R' U' R U R' U'"],
      ['RUR’U′', "R U R' U'"],
      ['[R, U]', "R U R' U'"],
      ["[F: R U R' U']", "F R U R' U' F'"],
      ['r', 'Rw'],
      ["R'2 U2'", 'R2 U2'],
    ];
    for (const [typed, moves] of good) {
      await click(page, 'resetBtn');
      await turn(page, typed);
      assert.equal(await page.getAttribute('#turnInput', 'aria-invalid'), null, typed);
      assert.equal(await page.inputValue('#turnInput'), '', `${typed} is applied and the field cleared`);
      assert.ok((await cubeText(page)).includes(await describe(page, 3, moves)), `${typed} turns ${moves}`);
    }
    await click(page, 'resetBtn');
    await turn(page, 'R U');
    const before = await cubeText(page);
    const label = await text(page, 'scrambleText');
    for (const [typed, token] of [['R U Q F', 'Q'], ['(R U', '('], ['[R U]', '['], ["U''", "U''"]]) {
      await turn(page, typed);
      const error = await page.evaluate(() => {
        const e = document.getElementById('turnError');
        return { shown: !e.hidden, text: e.textContent, described: document.getElementById('turnInput').getAttribute('aria-describedby') };
      });
      assert.ok(error.shown && error.text.includes(`"${token}"`), `${typed}: ${error.text}`);
      assert.match(error.described, /turnError/);
      assert.equal(await page.getAttribute('#turnInput', 'aria-invalid'), 'true');
      assert.equal(await page.inputValue('#turnInput'), typed, 'the text stays to be corrected');
      assert.equal(await cubeText(page), before, `${typed} turns nothing`);
      assert.equal(await text(page, 'scrambleText'), label);
    }
    // Editing the field clears the error.
    await page.fill('#turnInput', 'R');
    assert.equal(await page.getAttribute('#turnInput', 'aria-invalid'), null);
  });
});

test('the scramble label follows the cube: typed turns, leaving a playback midway, the end of a full solve', async () => {
  await withPage(async ({ page }) => {
    await click(page, 'scrambleBtn');
    const scramble = await text(page, 'scrambleText');
    await turn(page, 'R U');
    assert.equal(await text(page, 'scrambleText'), `${scramble} · then R U`);
    await click(page, 'solveBtn');
    for (let i = 0; i < 3; i++) await click(page, 'nextBtn');
    const played = await page.evaluate(() => [...document.querySelectorAll('#card .mv')].map((b) => b.textContent));
    await click(page, 'backToPaint');
    const label = await text(page, 'scrambleText');
    assert.ok(label.startsWith(`${scramble} · then R U `), label);
    const moves = [...scramble.split(' '), ...label.split(' · then ')[1].split(' ')];
    assert.equal(moves.length, scramble.split(' ').length + 5, label);
    assert.ok((await cubeText(page)).includes(await describe(page, 3, moves)), 'the label is what the cube is');
    assert.ok(played.length > 0);

    // A full-solve exercise ends with the scramble turned in: that is the cube.
    await page.evaluate(() => {
      document.querySelector('[data-size="2"]').click();
      document.getElementById('practiceBtn').click();
      [...document.querySelectorAll('.ex')].find((b) => b.textContent.includes('Full solve')).click();
    });
    const scrambleMoves = await page.evaluate(() => document.querySelector('#card .big.whole').textContent);
    await page.evaluate(() => {
      for (let i = 0; i < 40 && !document.getElementById('timerDigits'); i++) document.getElementById('nextBtn').click();
    });
    await click(page, 'backToPaint');
    assert.equal(await text(page, 'scrambleText'), scrambleMoves);
  });
});

test('switching method while a solution is shown solves again with the new method', async () => {
  await withPage(async ({ page }) => {
    await click(page, 'scrambleBtn');
    await click(page, 'solveBtn');
    await click(page, 'nextBtn');
    const first = await page.evaluate(() => [...document.querySelectorAll('.stage-name')].map((e) => e.textContent).join('|'));
    await page.evaluate(() => document.querySelector('[data-method="speed"]').click());
    const title = await text(page, 'solveTitle');
    const stages = await page.evaluate(() => [...document.querySelectorAll('.stage-name')].map((e) => e.textContent).join('|'));
    assert.match(title, /speed method/);
    assert.notEqual(stages, first);
    assert.match(stages, /First two layers/);
    assert.equal(await text(page, 'moveCount'), `Move 0 of ${(await text(page, 'solveSummary')).split(' ')[0]}`, 'from the same cube');
  });
});

test('Shortest: one stage on the 3×3; on the 4×4 the button is off and the method falls back to Beginner', async () => {
  await withPage(async ({ page }) => {
    await click(page, 'scrambleBtn');
    await page.evaluate(() => document.querySelector('[data-method="shortest"]').click());
    // An answer for a cube that has changed since it was asked for is not shown.
    await page.evaluate(() => {
      document.getElementById('solveBtn').click();
      document.getElementById('scrambleBtn').click();
    });
    await page.waitForFunction(() => !document.getElementById('solveBtn').hasAttribute('aria-busy'), null, { timeout: 20000 });
    assert.deepEqual(await page.evaluate(() => ({ solve: !document.getElementById('solveView').hidden, msg: document.getElementById('paintMsg').textContent })),
      { solve: false, msg: '' });
    await click(page, 'solveBtn');
    // The search runs in a worker: the page says so and stays free until the answer comes.
    assert.equal(await text(page, 'paintMsg'), 'Searching for the shortest solution…');
    assert.equal(await page.evaluate(() => document.getElementById('solveBtn').getAttribute('aria-busy')), 'true');
    await page.waitForFunction(() => /3×3 shortest solution/.test(document.getElementById('solveTitle').textContent), null, { timeout: 20000 });
    assert.equal(await page.evaluate(() => document.getElementById('solveBtn').hasAttribute('aria-busy')), false);
    const stages = await page.evaluate(() => [...document.querySelectorAll('.stage-name')].map((e) => e.textContent));
    assert.deepEqual(stages, ['Shortest solution']);
    const moves = Number((await text(page, 'solveSummary')).split(' ')[0]);
    assert.ok(moves > 0 && moves <= 23, `${moves} moves`);
    const on4 = await page.evaluate(() => {
      document.querySelector('[data-size="4"]').click();
      const b = document.querySelector('[data-method="shortest"]');
      return { disabled: b.disabled, pressed: document.querySelector('[data-method][aria-pressed="true"]').dataset.method };
    });
    assert.deepEqual(on4, { disabled: true, pressed: 'beginner' });
  });
});

test('size, method, speed and the cube survive a restart', async () => {
  const first = await openPage();
  const profile = first.profile;
  let label;
  try {
    await first.page.evaluate(() => {
      document.querySelector('[data-size="4"]').click();
      document.querySelector('[data-method="speed"]').click();
      document.getElementById('scrambleBtn').click();
      const s = document.getElementById('speed');
      s.value = '300';
      s.dispatchEvent(new Event('input'));
    });
    await turn(first.page, 'Rw');
    label = await text(first.page, 'scrambleText');
  } finally {
    await first.page.context().close();
  }
  const again = await openPage({ profile });
  try {
    const got = await again.page.evaluate(() => ({
      size: document.querySelector('[data-size][aria-pressed="true"]').dataset.size,
      method: document.querySelector('[data-method][aria-pressed="true"]').dataset.method,
      speed: document.getElementById('speed').value,
      label: document.getElementById('scrambleText').textContent,
    }));
    assert.deepEqual(got, { size: '4', method: 'speed', speed: '300', label });
    const moves = label.replace(' · then', '').split(' ');
    assert.ok((await cubeText(again.page)).includes(await describe(again.page, 4, moves)));
  } finally {
    await again.close();
    (await import('node:fs')).rmSync(profile, { recursive: true, force: true });
  }
});

test('Ctrl+Z and Ctrl+Shift+Z (or Ctrl+Y) undo and redo painting, turns and Reset; in the field they stay the field\'s', async () => {
  await withPage(async ({ page }) => {
    const solved = await cubeText(page);
    await page.focus('.qp-canvas');
    await page.keyboard.press('ArrowLeft'); // a sticker next to the front centre
    await page.keyboard.press('4'); // white
    const painted = await cubeText(page);
    assert.notEqual(painted, solved);
    assert.equal(await text(page, 'scrambleText'), 'Painted by hand');
    await turn(page, 'R');
    const turned = await cubeText(page);
    await click(page, 'resetBtn');
    await page.focus('#scrambleBtn');
    await page.keyboard.press('Control+z');
    assert.equal(await cubeText(page), turned, 'Reset is undone');
    await page.keyboard.press('Control+z');
    assert.equal(await cubeText(page), painted, 'the turn is undone');
    await page.keyboard.press('Control+z');
    assert.equal(await cubeText(page), solved, 'the paint is undone');
    await page.keyboard.press('Control+Shift+Z');
    assert.equal(await cubeText(page), painted);
    await page.keyboard.press('Control+y');
    assert.equal(await cubeText(page), turned);
    assert.match(await text(page, 'scrambleText'), /Painted by hand, then R/);
    // In the field Ctrl+Z edits the text, not the cube.
    await page.fill('#turnInput', 'U');
    await page.focus('#turnInput');
    await page.keyboard.press('Control+z');
    assert.equal(await cubeText(page), turned);
    // The desktop window's Edit menu asks the page first and leaves a field's text to WebKit.
    assert.equal(await page.evaluate(() => globalThis.qprismEdit('undo')), false);
    assert.equal(await cubeText(page), turned);
    await page.focus('#scrambleBtn');
    assert.equal(await page.evaluate(() => globalThis.qprismEdit('undo')), true);
    assert.equal(await cubeText(page), painted);
    assert.equal(await page.evaluate(() => globalThis.qprismEdit('redo')), true);
    assert.equal(await cubeText(page), turned);
  });
});

test('the Undo and Redo buttons follow the history, clicked or by keys', async () => {
  await withPage(async ({ page }) => {
    const buttons = () => page.evaluate(() => ['undoBtn', 'redoBtn'].map((id) => (document.getElementById(id).disabled ? '-' : id[0])).join(''));
    const cube = (moves) => [...toEngine(play(solvedCube(3), moves))];
    await turn(page, 'R');
    await turn(page, 'U');
    // [what is done, the buttons then (u: Undo on, r: Redo on, -: off), the moves the cube then shows]
    const steps = [
      [() => click(page, 'undoBtn'), 'ur', ['R']],
      [() => click(page, 'undoBtn'), '-r', []],
      [() => click(page, 'redoBtn'), 'ur', ['R']],
      [() => page.keyboard.press('Control+Shift+Z'), 'u-', ['R', 'U']],
      [() => page.keyboard.press('Control+z'), 'ur', ['R']],
      [() => turn(page, 'F'), 'u-', ['R', 'F']],
    ];
    for (const [i, [act, shown, moves]] of steps.entries()) {
      await page.focus('#scrambleBtn');
      await act();
      assert.equal(await buttons(), shown, `step ${i + 1}: the buttons`);
      assert.deepEqual(await pageState(page), cube(moves), `step ${i + 1}: the cube`);
    }
    // By keyboard: Enter on Undo until nothing is left hands the focus to Redo, and back.
    const focused = () => page.evaluate(() => document.activeElement.id);
    await page.focus('#undoBtn');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter');
    assert.equal(await focused(), 'redoBtn');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter');
    assert.equal(await focused(), 'undoBtn');
    assert.deepEqual(await pageState(page), cube(['R', 'F']));
  });
});

test('the player: keys, a timeline to click, the step\'s moves to click, "move k of n"', async () => {
  await withPage(async ({ page }) => {
    await click(page, 'scrambleBtn');
    await click(page, 'solveBtn');
    const total = Number((await text(page, 'solveSummary')).split(' ')[0]);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'solveTitle', 'focus moves to the solution');
    assert.equal(await text(page, 'moveCount'), `Move 0 of ${total}`);
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    assert.equal(await text(page, 'moveCount'), `Move 2 of ${total}`);
    await page.keyboard.press('ArrowLeft');
    assert.equal(await text(page, 'moveCount'), `Move 1 of ${total}`);
    await page.keyboard.press('End');
    assert.equal(await text(page, 'moveCount'), `Move ${total} of ${total}`);
    assert.equal(await page.evaluate(() => document.getElementById('progressFill').style.width), '100%');
    await page.keyboard.press('Home');
    assert.equal(await text(page, 'moveCount'), `Move 0 of ${total}`);
    await page.keyboard.press('Space');
    assert.equal(await text(page, 'playBtn'), 'Pause');
    await page.keyboard.press('Space');
    assert.equal(await text(page, 'playBtn'), 'Play');

    // Keys typed into a field are the field's.
    await page.focus('#speed');
    await page.keyboard.press('Home');
    assert.notEqual(await text(page, 'moveCount'), `Move ${total} of ${total}`);

    // The middle of the timeline is the middle of the solution, by click and by drag.
    const box = await page.locator('#timeline').boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    const k = Number((await text(page, 'moveCount')).split(' ')[1]);
    assert.ok(Math.abs(k - total / 2) <= 1, `${k} of ${total}`);
    assert.equal(await page.getAttribute('#timeline', 'aria-valuenow'), String(k));
    // The card above may have grown: measure again.
    const bar = await page.locator('#timeline').boundingBox();
    await page.mouse.move(bar.x + bar.width / 4, bar.y + bar.height / 2);
    await page.mouse.down();
    await page.mouse.move(bar.x + bar.width - 1, bar.y + bar.height / 2, { steps: 4 });
    await page.mouse.up();
    const dragged = await text(page, 'moveCount');
    assert.ok(Number(dragged.split(' ')[1]) >= total - 1, `dragged to ${dragged}`);

    // Clicking a move of the step shows the cube with it made.
    await page.keyboard.press('Home');
    const moves = await page.locator('#card .mv').count();
    await page.locator('#card .mv').nth(moves - 1).click();
    assert.equal(await text(page, 'moveCount'), `Move ${moves} of ${total}`);
    assert.ok(await page.evaluate(() => document.activeElement.classList.contains('mv')), 'focus stays on a move');
    assert.ok(await page.evaluate(() => document.querySelector('.stage-head[aria-current="step"]') !== null));
  });
});

test('an already solved cube has inactive player controls; "1 move"; a stage done already can be visited', async () => {
  await withPage(async ({ page }) => {
    await click(page, 'solveBtn');
    const off = await page.evaluate(() => ['playBtn', 'nextBtn', 'prevBtn'].map((i) => document.getElementById(i).disabled));
    assert.deepEqual(off, [true, true, true]);
    assert.equal(await page.getAttribute('#timeline', 'aria-disabled'), 'true');
    await click(page, 'backToPaint');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'solveBtn', 'focus goes back to Solve');
    await turn(page, 'R');
    await click(page, 'solveBtn');
    assert.equal(await text(page, 'solveSummary'), '1 move in 7 stages');
    const rows = await page.evaluate(() => [...document.querySelectorAll('.stage-count')].map((e) => e.textContent));
    assert.ok(rows.includes('1 move'), rows.join());
    const done = rows.indexOf('done');
    await page.locator('.stage-head').nth(done).click();
    assert.match(await text(page, 'card'), /Already done/);
    assert.equal(await page.locator('.stage-head').nth(done).getAttribute('aria-current'), 'step');
  });
});

test('while the timer is shown it owns the keyboard: arrows do not step the player', async () => {
  await withPage(async ({ page }) => {
    await page.evaluate(() => {
      document.querySelector('[data-size="2"]').click();
      document.getElementById('practiceBtn').click();
      [...document.querySelectorAll('.ex')].find((b) => b.textContent.includes('Full solve')).click();
      for (let i = 0; i < 40 && !document.getElementById('timerDigits'); i++) document.getElementById('nextBtn').click();
    });
    const at = await text(page, 'moveCount');
    await page.evaluate(() => document.activeElement.blur());
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('Home');
    assert.equal(await text(page, 'moveCount'), at);
    assert.ok(await page.evaluate(() => document.getElementById('timerDigits') !== null));
  });
});

test('a turn frame that redraws the 3D view alone leaves the same pixels as a full drawing of that frame', async () => {
  await withPage(async ({ page }) => {
    const diff = await page.evaluate(async () => {
      const { drawCube, drawView3d } = await import(new URL('view/cube-canvas.js', location.href));
      const { applyMoves, solvedState } = await import(new URL('model/sticker-cube.js', location.href));
      const make = () => Object.assign(document.createElement('canvas'), { width: 640, height: 520 });
      const onPage = (c) => (document.body.append(c), Object.assign(c.style, { width: '640px', height: '520px' }), c);
      const N = 3;
      const from = applyMoves(N, solvedState(N), "R U R' F2");
      const to = applyMoves(N, from, 'U');
      const counts = [];
      for (const t of [0.2, 0.5, 0.9]) {
        const turn = { move: 'U', from, t };
        const full = onPage(make());
        drawCube(full, N, to, { turn });
        const partial = onPage(make());
        const rects = drawCube(partial, N, to, { turn: { ...turn, t: 0.01 } });
        drawView3d(partial, N, to, rects.view3d, { turn });
        const a = full.getContext('2d').getImageData(0, 0, 640, 520).data;
        const b = partial.getContext('2d').getImageData(0, 0, 640, 520).data;
        let differ = 0;
        for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) differ++;
        counts.push(differ);
        full.remove();
        partial.remove();
      }
      return counts;
    });
    assert.deepEqual(diff, [0, 0, 0], 'bytes that differ at t = 0.2, 0.5, 0.9');
  });
});

test('a hidden window plays nothing and the player goes on from there when it is shown again', async () => {
  await withPage(async ({ page }) => {
    const setHidden = (hidden) =>
      page.evaluate((h) => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
    await click(page, 'scrambleBtn');
    await click(page, 'solveBtn');
    await page.evaluate(() => { document.getElementById('speed').value = '600'; });
    await click(page, 'playBtn');
    await page.waitForFunction(() => !/^Move 0 /.test(document.getElementById('moveCount').textContent));
    await setHidden(true);
    const at = await text(page, 'moveCount');
    await page.waitForTimeout(800);
    assert.equal(await text(page, 'moveCount'), at, 'no move while hidden');
    assert.equal(await text(page, 'playBtn'), 'Pause', 'still playing');
    await setHidden(false);
    await page.waitForFunction((was) => document.getElementById('moveCount').textContent !== was, at, { timeout: 3000 });
  });
});

test('a view open over the page has every key: the player and undo behind it stay still until it closes', async () => {
  await withPage(async ({ page }) => {
    await click(page, 'scrambleBtn');
    await click(page, 'solveBtn');
    await click(page, 'nextBtn');
    await click(page, 'nextBtn');
    const at = await text(page, 'moveCount');
    const openers = {
      drawer: () => click(page, 'practiceBtn'),
      timer: () => page.evaluate(() => {
        document.getElementById('practiceBtn').click();
        [...document.querySelectorAll('.ex')].find((b) => b.textContent.includes('Timer and sessions')).click();
      }),
    };
    for (const [name, open] of Object.entries(openers)) {
      await open();
      for (const key of ['End', 'Home', 'ArrowRight', 'ArrowLeft', 'Control+z']) {
        await page.keyboard.press(key);
        assert.equal(await text(page, 'moveCount'), at, `${key} with the ${name} open`);
      }
      assert.equal(await page.evaluate(() => globalThis.qprismEdit('undo')), true, `the Edit menu's Undo is swallowed by the ${name}`);
      await page.keyboard.press('Escape');
      assert.equal(await page.evaluate(() => document.getElementById('drawer').hidden && !document.getElementById('timerView')), true, name);
    }
    await page.focus('#nextBtn');
    await page.keyboard.press('End');
    assert.notEqual(await text(page, 'moveCount'), at, 'the player has its keys back');
  });
});

test('at 1180×780 every stage of a 3×3 beginner solution is in view, above a card with room for its step', async () => {
  await withPage(async ({ page }) => {
    await click(page, 'scrambleBtn');
    await click(page, 'solveBtn');
    const seen = await page.evaluate(() => {
      const box = document.getElementById('stages').getBoundingClientRect();
      const rows = [...document.querySelectorAll('#stages .stage')].map((r) => r.getBoundingClientRect());
      return {
        rows: rows.length,
        hidden: rows.map((r, i) => (r.top >= box.top - 0.5 && r.bottom <= box.bottom + 0.5 ? null : i + 1)).filter(Boolean),
        card: document.getElementById('card').getBoundingClientRect().height,
        play: document.getElementById('playBtn').getBoundingClientRect().bottom,
      };
    });
    assert.equal(seen.rows, 7);
    assert.deepEqual(seen.hidden, [], 'stages cut off by the list');
    assert.ok(seen.card >= 240, `the card is ${seen.card} px high`);
    assert.ok(seen.play <= 780, 'the player\'s buttons are in the window');
  });
});
