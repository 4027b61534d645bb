// Keyboard and screen-reader paths, the accessibility checker on each state,
// and what the canvas shows of a turn.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { axeViolations, withPage } from './harness.mjs';

const click = (page, id) => page.evaluate((i) => document.getElementById(i).click(), id);
const activeId = (page) => page.evaluate(() => document.activeElement.id || document.activeElement.className);
const summary = (violations) => violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`).join('\n');

test('the checker finds nothing on the paint, solve, drawer and timer states', async () => {
  await withPage(async ({ page }) => {
    const states = {
      paint: () => document.getElementById('scrambleBtn').click(),
      solve: () => {
        document.getElementById('solveBtn').click();
        document.getElementById('nextBtn').click();
      },
      drawer: () => document.getElementById('practiceBtn').click(),
      timer: () => {
        [...document.querySelectorAll('.ex')].find((b) => b.textContent.includes('Full solve')).click();
        for (let i = 0; i < 60 && !document.getElementById('timerDigits'); i++) document.getElementById('nextBtn').click();
      },
    };
    for (const [name, go] of Object.entries(states)) {
      await page.evaluate(go);
      await page.waitForTimeout(350); // the drawer slides in
      assert.equal(summary(await axeViolations(page)), '', name);
    }
    assert.equal(await page.locator('h1').count(), 1);
  });
});

test('the palette is one tab stop; arrows choose; the canvas paints from the keyboard', async () => {
  await withPage(async ({ page }) => {
    const stops = await page.evaluate(() => [...document.querySelectorAll('.swatch')].filter((b) => b.tabIndex === 0).length);
    assert.equal(stops, 1);
    await page.focus('.swatch[aria-checked="true"]');
    await page.keyboard.press('ArrowRight');
    const picked = await page.evaluate(() => [document.activeElement.getAttribute('aria-label'), document.querySelector('.swatch[aria-checked="true"]').getAttribute('aria-label')]);
    assert.deepEqual(picked, ['white', 'white']);
    // Tab leaves the group in one press.
    await page.keyboard.press('Tab');
    assert.ok(!(await page.evaluate(() => document.activeElement.classList.contains('swatch'))));

    await page.focus('.qp-canvas');
    assert.equal(await page.getAttribute('.qp-canvas', 'role'), 'application');
    await page.keyboard.press('ArrowUp'); // from the front centre to the sticker above it
    await page.keyboard.press('r');
    const said = await page.evaluate(() => document.getElementById('canvasText').textContent);
    assert.match(said, /^Front face, row 1, column 2: red\./);
    assert.match(said, /Front 8 green, 1 red/);
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('5');
    assert.match(await page.textContent('#paintMsg'), /centres never move/);
    assert.equal(await page.evaluate(() => document.querySelector('.swatch[aria-checked="true"]').getAttribute('aria-label')), 'red');
  });
});

test('the drawer takes focus, keeps Tab inside, leaves the page inert and gives focus back', async () => {
  await withPage(async ({ page }) => {
    await page.focus('#practiceBtn');
    await page.keyboard.press('Enter');
    assert.ok(await page.evaluate(() => document.getElementById('drawer').contains(document.activeElement)));
    assert.ok(await page.evaluate(() => document.querySelector('.layout').inert && document.querySelector('.bar').inert));
    for (let i = 0; i < 20; i++) {
      await page.keyboard.press(i % 3 ? 'Tab' : 'Shift+Tab');
      assert.ok(await page.evaluate(() => document.getElementById('drawer').contains(document.activeElement)), `press ${i}`);
    }
    await page.keyboard.press('Escape');
    assert.equal(await activeId(page), 'practiceBtn');
    assert.ok(await page.evaluate(() => !document.querySelector('.layout').inert));
    // An exercise chosen in the drawer takes the focus into its own view.
    await page.keyboard.press('Enter');
    await page.locator('.ex', { hasText: 'Stage 1' }).focus(); // after the full solve and the timer
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.getElementById('drillView')?.contains(document.activeElement));
  });
});

test('Tab and Shift+Tab go round the page and come back, never leaving the focus on nothing', async () => {
  await withPage(async ({ page }) => {
    // The focused element as a short name, "body" when nothing has the focus.
    const focused = () =>
      page.evaluate(() => {
        const e = document.activeElement;
        return !e || e === document.body ? 'body' : e.id || e.dataset.size || e.dataset.method || e.textContent.trim().slice(0, 12) || e.className;
      });
    // [how the page is set up, the key]
    const cases = [
      ['paint', 'Tab'],
      ['paint', 'Shift+Tab'],
      ['solve', 'Tab'],
      ['solve', 'Shift+Tab'],
    ];
    for (const [view, key] of cases) {
      if (view === 'solve') {
        await click(page, 'scrambleBtn');
        await click(page, 'solveBtn');
      }
      await page.focus('[data-size="2"]');
      const seen = [];
      for (let k = 0; k < 80; k++) {
        await page.keyboard.press(key);
        seen.push(await focused());
        if (seen[seen.length - 1] === '2') break;
      }
      assert.ok(!seen.includes('body'), `${view}, ${key}: the focus went nowhere after ${seen[seen.indexOf('body') - 1]}: ${seen.join(' ')}`);
      assert.equal(seen[seen.length - 1], '2', `${view}, ${key}: the focus comes back round to 2×2: ${seen.join(' ')}`);
      assert.ok(seen.length > 8, `${view}, ${key}: it went round the page: ${seen.join(' ')}`);
    }
  });
});

test('at 200% zoom the page scrolls to every part of the side panel', async () => {
  // 1180×780 at 200% is a 590×390 page.
  await withPage({ width: 590, height: 390 }, async ({ page }) => {
    await click(page, 'scrambleBtn');
    await click(page, 'solveBtn');
    // Scrolled as a user does, with the wheel: a script could scroll even a clipped page.
    const seen = (i) =>
      page.evaluate((id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return r.bottom <= innerHeight + 1 && r.top >= -1 && r.right <= innerWidth + 1 && r.left >= 0;
      }, i);
    await page.mouse.move(295, 195);
    for (const id of ['card', 'playBtn', 'speed']) {
      for (let k = 0; k < 40 && !(await seen(id)); k++) await page.mouse.wheel(0, 60);
      assert.ok(await seen(id), `${id} can be scrolled into view`);
    }
  });
});

// A fingerprint of the 3D view's part of the canvas (its lower right).
function sample3d() {
  const c = document.querySelector('.qp-canvas');
  const d = c.getContext('2d').getImageData(Math.floor(c.width / 2), Math.floor(c.height * 0.66), Math.floor(c.width / 2), Math.floor(c.height * 0.34)).data;
  let sum = 0;
  for (let i = 0; i < d.length; i += 16) sum = (sum * 31 + d[i] + d[i + 1] * 3 + d[i + 2] * 7) % 1000000007;
  return sum;
}
const view3d = (page) => page.evaluate(`(${sample3d})()`);

test('a step turns the layer on the 3D view and settles within a quarter second; none with reduced motion', async () => {
  for (const [motion, turns] of [['no-preference', true], ['reduce', false]]) {
    await withPage({ reducedMotion: motion }, async ({ page }) => {
      await page.evaluate(() => {
        document.getElementById('scrambleBtn').click();
        document.getElementById('solveBtn').click();
      });
      // Clicked and sampled in one go: a busy machine must not let the turn end unseen.
      const early = await page.evaluate(`(async () => {
        document.getElementById('nextBtn').click();
        await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 30)));
        return (${sample3d})();
      })()`);
      await page.waitForTimeout(300);
      const settled = await view3d(page);
      await page.waitForTimeout(200);
      assert.equal(await view3d(page), settled, `${motion}: settled`);
      assert.equal(early !== settled, turns, `${motion}: mid-turn picture ${turns ? 'differs' : 'is the end'}`);
    });
  }
});

test('dragging the 3D view or Shift with an arrow key turns it, and "Reset 3D view" brings it back', async () => {
  await withPage(async ({ page }) => {
    await click(page, 'scrambleBtn');
    const before = await view3d(page);
    const box = await page.locator('.qp-canvas').boundingBox();
    const v = await page.evaluate(() => {
      const c = document.querySelector('.qp-canvas');
      return { x: c.width, y: c.height, dpr: devicePixelRatio };
    });
    // The 3D view sits in the lower right of the net.
    const x = box.x + box.width * 0.62;
    const y = box.y + box.height * 0.86;
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.move(x + 80, y - 30, { steps: 5 });
    await page.mouse.up();
    const turned = await view3d(page);
    assert.notEqual(turned, before, JSON.stringify(v));
    assert.equal(await page.textContent('#scrambleText'), await page.textContent('#scrambleText'));
    await click(page, 'resetViewBtn');
    assert.equal(await view3d(page), before);

    // By keyboard: Shift with an arrow turns the view in the paint view and in the solve view,
    // where the plain arrows still step the player and the shifted ones do not.
    await page.focus('#resetViewBtn');
    await page.keyboard.press('Shift+ArrowRight');
    const keyed = await view3d(page);
    assert.notEqual(keyed, before, 'Shift+→ in the paint view');
    await click(page, 'resetViewBtn');
    await click(page, 'solveBtn');
    const at = await page.textContent('#moveCount');
    const solving = await view3d(page);
    await page.keyboard.press('Shift+ArrowDown');
    assert.notEqual(await view3d(page), solving, 'Shift+↓ in the solve view');
    await page.keyboard.press('Shift+ArrowRight');
    assert.equal(await page.textContent('#moveCount'), at, 'Shift+→ does not step the player');
    await page.keyboard.press('ArrowRight');
    assert.notEqual(await page.textContent('#moveCount'), at, '→ still steps it');
  });
});

test('while a solution plays fast, screen readers hear about one short message a second, not every rebuild', async () => {
  await withPage(async ({ page }) => {
    const counts = await page.evaluate(async () => {
      document.querySelector('[data-size="3"]').click();
      document.getElementById('scrambleBtn').click();
      document.getElementById('solveBtn').click();
      document.getElementById('speed').value = '480';
      let said = 0;
      new MutationObserver(() => said++).observe(document.getElementById('announce'), { childList: true, characterData: true, subtree: true });
      document.getElementById('playBtn').click();
      await new Promise((r) => setTimeout(r, 3000));
      document.getElementById('playBtn').click();
      return { said, moved: Number(document.getElementById('moveCount').textContent.split(' ')[1]) };
    });
    assert.ok(counts.moved >= 10, `played ${counts.moved} moves`);
    assert.ok(counts.said >= 2 && counts.said <= 4, `${counts.said} announcements in 3 s`);
    const live = await page.evaluate(() => [document.getElementById('card').getAttribute('aria-live'), document.getElementById('announce').getAttribute('aria-atomic')]);
    assert.deepEqual(live, [null, 'true']);
  });
});

test('control borders stand out at least 3:1 from what is behind them', async () => {
  await withPage(async ({ page }) => {
    const low = await page.evaluate(() => {
      const rgb = (s) => s.match(/[\d.]+/g).map(Number);
      const lum = ([r, g, b]) => {
        const f = (c) => ((c /= 255) <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);
        return 0.2126 * f(r) + 0.7152 * f(g) + 0.0722 * f(b);
      };
      const behind = (e) => {
        for (let p = e.parentElement; p; p = p.parentElement) {
          const c = getComputedStyle(p).backgroundColor;
          if (rgb(c)[3] !== 0 && c !== 'rgba(0, 0, 0, 0)') return rgb(c);
        }
        return rgb(getComputedStyle(document.body).backgroundColor);
      };
      const out = [];
      for (const e of document.querySelectorAll('.btn:not(.primary), .group, #turnInput, .swatch')) {
        if (!e.offsetParent) continue;
        const a = lum(rgb(getComputedStyle(e).borderTopColor));
        const b = lum(behind(e));
        const ratio = (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
        if (ratio < 3) out.push(`${e.id || e.className}: ${ratio.toFixed(2)}`);
      }
      return out;
    });
    assert.deepEqual(low, []);
  });
});
