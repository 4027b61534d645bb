import assert from 'node:assert/strict';
import { test } from 'node:test';
import { withPage } from './harness.mjs';

test('the page wires itself while it loads and solves a scramble in one click each', async () => {
  await withPage(async ({ page }) => {
    const summary = await page.evaluate(() => {
      document.querySelector('[data-size="2"]').click();
      document.getElementById('scrambleBtn').click();
      document.getElementById('solveBtn').click();
      return document.getElementById('solveSummary').textContent;
    });
    assert.match(summary, /stages/);
  });
});
