// The view always matches the cube: the net's face names, the cube each size
// keeps, the cube's label, the outline of pieces that cannot be, and the
// player's controls that stay where they are.
import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';
import { test } from 'node:test';
import { openPage, withPage } from './harness.mjs';
import { fromEngine, isSolvedCube, play, toEngine } from '../web/independent-cube.mjs';

const click = (page, id) => page.evaluate((i) => document.getElementById(i).click(), id);
const text = (page, id) => page.evaluate((i) => document.getElementById(i).textContent, id);
const pickSize = (page, N) => page.evaluate((n) => document.querySelector(`[data-size="${n}"]`).click(), N);
async function turn(page, value) {
  await page.fill('#turnInput', value);
  await page.press('#turnInput', 'Enter');
}
// The page's cube as it stands, and how the page says it came about.
const pageCube = (page) =>
  page.evaluate(async () => {
    const { app } = await import(new URL('page/page-state.js', location.href));
    return { N: app.N, state: [...app.state], origin: app.origin };
  });
// The state `moves` make from solved, by the page's own model.
const turned = (page, N, moves) =>
  page.evaluate(async ([n, m]) => {
    const { applyMoves, solvedState } = await import(new URL('model/sticker-cube.js', location.href));
    return [...applyMoves(n, solvedState(n), m)];
  }, [N, moves]);

// What the net writes on the canvas, recorded as it is drawn: the faces'
// names, and how many stickers get the dashed outline of a bad piece.
function recordCanvas() {
  const proto = CanvasRenderingContext2D.prototype;
  const fillText = proto.fillText;
  const setLineDash = proto.setLineDash;
  globalThis.qpDrawn = { labels: [], dashed: 0 };
  proto.fillText = function (t, ...rest) {
    if (/^(Up|Right|Front|Down|Left|Back) · /.test(t)) globalThis.qpDrawn.labels.push(t);
    return fillText.call(this, t, ...rest);
  };
  proto.setLineDash = function (d) {
    if (d.length) globalThis.qpDrawn.dashed++;
    return setLineDash.call(this, d);
  };
}
const lastLabels = (page) => page.evaluate(() => globalThis.qpDrawn.labels.slice(-6));

test('the net names each face with the colour it shows once solved, whichever way up the cube ends', async () => {
  await withPage({ init: recordCanvas }, async ({ page }) => {
    await page.waitForFunction(() => globalThis.qpDrawn.labels.length >= 6);
    const COLOURS = ['yellow', 'orange', 'green', 'white', 'red', 'blue'];
    const check = async (what) => {
      const { N, state } = await pageCube(page);
      const n2 = N * N;
      const shown = [0, 1, 2, 3, 4, 5].map((f) => {
        const face = state.slice(f * n2, (f + 1) * n2);
        assert.ok(face.every((c) => c === face[0]), `${what}: the cube is solved`);
        return `${['Up', 'Right', 'Front', 'Down', 'Left', 'Back'][f]} · ${COLOURS[face[0]]}`;
      });
      assert.deepEqual(await lastLabels(page), shown, what);
      return shown[0];
    };
    // [size, typed turns]: each is solved by a solution that leaves the cube turned over.
    const cases = [
      [2, "x R U'"],
      [4, 'x Rw U'],
      [3, 'x R U'],
      [2, "z' F2 R"],
    ];
    for (const [N, moves] of cases) {
      await pickSize(page, N);
      await click(page, 'resetBtn');
      await turn(page, moves);
      await click(page, 'solveBtn');
      await page.keyboard.press('End');
      const up = await check(`${N}×${N} ${moves}, at the end of the solution`);
      assert.notEqual(up, 'Up · yellow', `${N}×${N} ${moves}: the fixture ends turned over`);
      await click(page, 'backToPaint');
      await check(`${N}×${N} ${moves}, back to paint`);
    }
    // A solved cube turned over by hand is named as it now stands.
    await pickSize(page, 4);
    await click(page, 'resetBtn');
    await turn(page, "y z'");
    assert.notEqual(await check('a 4×4 turned over'), 'Up · yellow');
    assert.equal(await text(page, 'scrambleText'), 'Solved');
  });
});

test('stepping through a 4×4 solution, the faces keep the names of the colours the solution builds', async () => {
  await withPage({ init: recordCanvas }, async ({ page }) => {
    await page.waitForFunction(() => globalThis.qpDrawn.labels.length >= 6);
    await pickSize(page, 4);
    await turn(page, "Rw U2 Fw' Uw R2 Dw' Lw2 F Bw");
    await click(page, 'solveBtn');
    // The whole solution, and the cube it ends on, by the independent model.
    const moves = await page.evaluate(async () => {
      const { player } = await import(new URL('player/player.js', location.href));
      return player.model.timeline.map((t) => t.move);
    });
    const start = await pageCube(page);
    const end = toEngine(play(fromEngine(4, start.state), moves));
    assert.ok(isSolvedCube(fromEngine(4, end)), 'the solution solves the cube');
    const COLOURS = ['yellow', 'orange', 'green', 'white', 'red', 'blue'];
    const names = ['Up', 'Right', 'Front', 'Down', 'Left', 'Back'].map((f, i) => `${f} · ${COLOURS[end[i * 16]]}`);
    // Through the centres, up to the first whole-cube turn.
    const until = Math.min(40, moves.findIndex((m) => /^[xyz]/.test(m)) >>> 0);
    for (let p = 0; p <= until; p++) {
      assert.deepEqual(await lastLabels(page), names, `after move ${p} of ${moves.length}`);
      await page.keyboard.press('ArrowRight');
    }
  });
});

test('each size keeps its own cube, across a restart; clicking the size on show changes nothing', async () => {
  const first = await openPage();
  const { page, profile } = first;
  let kept;
  try {
    await click(page, 'scrambleBtn');
    const three = { label: await text(page, 'scrambleText'), cube: await pageCube(page) };
    await pickSize(page, 3);
    assert.deepEqual({ label: await text(page, 'scrambleText'), cube: await pageCube(page) }, three, 'the size on show');
    assert.equal(await page.evaluate(() => document.getElementById('undoBtn').disabled), false);

    await pickSize(page, 2);
    assert.equal(await text(page, 'scrambleText'), 'Solved', 'a size not used yet starts solved');
    await click(page, 'scrambleBtn');
    await turn(page, 'R');
    const two = { label: await text(page, 'scrambleText'), cube: await pageCube(page) };
    await pickSize(page, 3);
    assert.deepEqual({ label: await text(page, 'scrambleText'), cube: await pageCube(page) }, three, 'the 3×3 comes back');
    // Undo and redo step over a change of size with both cubes.
    await page.evaluate(() => document.activeElement.blur());
    await page.evaluate(() => globalThis.qprismEdit('undo'));
    assert.deepEqual(await pageCube(page), two.cube, 'undo');
    await page.evaluate(() => globalThis.qprismEdit('redo'));
    assert.deepEqual(await pageCube(page), three.cube, 'redo');
    await pickSize(page, 2);
    assert.deepEqual({ label: await text(page, 'scrambleText'), cube: await pageCube(page) }, two, 'the 2×2 comes back');

    // Leaving the solve view midway by a size button keeps the cube shown, and its label says so.
    await pickSize(page, 3);
    await click(page, 'solveBtn');
    for (let i = 0; i < 3; i++) await click(page, 'nextBtn');
    const shown = await pageCube(page);
    await pickSize(page, 2);
    await pickSize(page, 3);
    const back = await pageCube(page);
    assert.deepEqual(back.state, shown.state, 'the cube as the playback left it');
    assert.deepEqual(back.state, await turned(page, 3, [...back.origin.scramble, ...back.origin.then]), 'its label is how it came about');
    assert.equal(back.origin.then.length, 3);
    await page.evaluate(() => ['undo', 'undo'].forEach((c) => globalThis.qprismEdit(c)));
    const undone = await pageCube(page);
    assert.deepEqual([undone.N, undone.state, undone.origin], [3, shown.state, back.origin], 'undo brings back the cube the player showed, with its label');
    await page.evaluate(() => ['redo', 'redo'].forEach((c) => globalThis.qprismEdit(c)));
    kept = { 3: { label: await text(page, 'scrambleText'), state: back.state }, 2: { label: two.label, state: two.cube.state } };
  } finally {
    await page.context().close();
  }
  const again = await openPage({ profile });
  try {
    for (const N of [3, 2]) {
      await pickSize(again.page, N);
      const got = { label: await text(again.page, 'scrambleText'), state: (await pageCube(again.page)).state };
      assert.deepEqual(got, kept[N], `the ${N}×${N} after a restart`);
    }
    await pickSize(again.page, 4);
    assert.equal(await text(again.page, 'scrambleText'), 'Solved');
  } finally {
    await again.close();
    rmSync(profile, { recursive: true, force: true });
  }
});

test('the label says how the cube came about and stays short: a solve played to the end starts it again', async () => {
  await withPage(async ({ page }) => {
    await pickSize(page, 2);
    await click(page, 'scrambleBtn');
    await click(page, 'solveBtn');
    await page.keyboard.press('End');
    await click(page, 'backToPaint');
    assert.equal(await text(page, 'scrambleText'), 'Solved');
    await turn(page, "R U'");
    assert.equal(await text(page, 'scrambleText'), "From solved: R U'");

    // Most of a 4×4 solution played, then back to paint: the label does not list every move.
    await pickSize(page, 4);
    await click(page, 'scrambleBtn');
    const scramble = await text(page, 'scrambleText');
    await click(page, 'solveBtn');
    const stages = await page.locator('.stage-head').count();
    await page.locator('.stage-head').nth(stages - 1).click();
    await click(page, 'backToPaint');
    const label = await text(page, 'scrambleText');
    const { state, origin } = await pageCube(page);
    assert.ok(origin.then.length > 40, `${origin.then.length} moves played`);
    assert.ok(label.startsWith(`${scramble} · then ${origin.then.length} moves`), label);
    assert.ok(label.length < scramble.length + 60, label);
    assert.ok(label.endsWith(origin.then.slice(-4).join(' ')), `the last moves made: ${label}`);
    assert.deepEqual(state, await turned(page, 4, [...origin.scramble, ...origin.then]));
  });
});

test('pieces that cannot be are outlined on the net, every sticker of each one named', async () => {
  // Two corners swapped on a solved 3×3, in U R F D L B sticker order.
  const letters = 'UUUUUUUUUBRFRRRRRRFFRFFFFFFDDDDDDDDDLLLLLLLLLRBBBBBBBB';
  const state = [...letters].map((l) => 'URFDLB'.indexOf(l));
  const saved = JSON.stringify({ N: 3, method: 'beginner', speed: 90, state, origin: { painted: true, scramble: [], then: [] } });
  const init = `localStorage.setItem('qprism.view', ${JSON.stringify(saved)}); (${recordCanvas})();`;
  await withPage({ init }, async ({ page }) => {
    await page.waitForFunction(() => globalThis.qpDrawn.labels.length >= 6);
    await page.evaluate(() => (globalThis.qpDrawn.dashed = 0));
    await click(page, 'solveBtn');
    assert.match(await text(page, 'paintMsg'), /corners are swapped/);
    assert.equal(await page.evaluate(() => globalThis.qpDrawn.dashed), 6, 'two corners, three stickers each');
  });
});

test('the player: Space plays after the speed slider was dragged, and its buttons stay put whatever the card shows', async () => {
  await withPage(async ({ page }) => {
    const boxes = () =>
      page.evaluate(() => ['prevBtn', 'playBtn', 'nextBtn'].map((id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return [Math.round(r.x), Math.round(r.y), Math.round(r.width)];
      }));
    await pickSize(page, 4);
    await click(page, 'scrambleBtn');
    await click(page, 'solveBtn');
    const at = await boxes();
    const slider = await page.locator('#speed').boundingBox();
    await page.mouse.move(slider.x + 4, slider.y + slider.height / 2);
    await page.mouse.down();
    await page.mouse.move(slider.x + slider.width / 3, slider.y + slider.height / 2, { steps: 3 });
    await page.mouse.up();
    assert.equal(await page.evaluate(() => document.activeElement.id), 'speed');
    await page.keyboard.press('Space');
    assert.equal(await text(page, 'playBtn'), 'Pause');
    assert.deepEqual(await boxes(), at, 'Pause takes the place of Play');
    await page.keyboard.press('Space');
    assert.equal(await text(page, 'playBtn'), 'Play');
    // The card at a step's start (the step's moves), inside a step (one
    // move), at each stage's start and at the end.
    const stages = await page.locator('.stage-head').count();
    for (let si = 0; si < stages; si++) {
      await page.locator('.stage-head').nth(si).click();
      assert.deepEqual(await boxes(), at, `stage ${si + 1}`);
      await click(page, 'nextBtn');
      assert.deepEqual(await boxes(), at, `inside stage ${si + 1}`);
    }
    await page.keyboard.press('End');
    assert.deepEqual(await boxes(), at, 'the end');
  });
});
