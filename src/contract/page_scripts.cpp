#include "contract/page_scripts.h"

#include "contract/page_contract.h"

namespace qprism::scripts {

// Each text is sent to the page exactly as it stands: line feeds as shown, none after the last line.
// Every id, class, text and name they rely on is listed in web/shell-contract.js, which a page test
// checks against the page; tests/unit/golden/page-scripts.txt holds the texts as sent.

const std::string untilWired = R"JS(const until = Date.now() + 10000;
while (document.querySelector('script[type="module"]') && !globalThis.qprismWired && Date.now() < until)
  await new Promise((r) => setTimeout(r, 10));)JS";

std::string showNotice(const std::string& text) {
    const std::string hook = "globalThis." + std::string(contract::kNoticeHook);
    return untilWired + "\nif (typeof " + hook + " === 'function') " + hook + "(" + contract::scriptString(text) + ");";
}

const std::string startScript = R"JS((function () {
  document.querySelector('[data-size="2"]').click();
  document.getElementById('scrambleBtn').click();
  document.getElementById('solveBtn').click();
  document.getElementById('speed').value = '240';
  document.getElementById('playBtn').click();
  return document.getElementById('solveSummary').textContent;
})())JS";

const std::string readScript = R"JS((function () {
  const c = document.querySelector('.qp-canvas'), d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  const seen = new Set();
  for (let i = 0; i < d.length; i += 4 * 97) if (d[i + 3] === 255) seen.add((d[i] >> 5) + ',' + (d[i + 1] >> 5) + ',' + (d[i + 2] >> 5));
  return JSON.stringify({ card: document.getElementById('card').innerText, progress: document.getElementById('progressFill').style.width, cubeColors: seen.size });
})())JS";

const std::string paintPiece = R"JS(  document.querySelector('[data-size="3"]').click();
  document.getElementById('scrambleBtn').click();
  document.querySelector('#paint').scrollTop = 0;
  await new Promise((r) => setTimeout(r, 400));)JS";

const std::string solveOpener = R"JS(document.getElementById('solveBtn').click();)JS";

const std::string bigPuzzleOpener = R"JS(  document.getElementById('backToPaint').click();
  document.querySelector('[data-size="4"]').click();
  document.getElementById('scrambleBtn').click();
  document.getElementById('solveBtn').click();)JS";

const std::string stagePickerFirstHalf = R"JS(  document.getElementById('speed').value = '240';
  const row = [...document.querySelectorAll('#stages .stage-head')].find((b) => b.textContent.includes(')JS";

const std::string stagePickerSecondHalf = R"JS('));
  if (row) row.click();
  await new Promise((r) => setTimeout(r, 300));)JS";

const std::string stepWalk = R"JS(  for (let i = 0; i < 14; i++) {
    const big = document.querySelector('#card .big');
    if (document.querySelector('#card .alg-name') && big && !big.classList.contains('whole')) break;
    document.getElementById('nextBtn').click();
    await new Promise((r) => setTimeout(r, 900));
  })JS";

const std::string timerPiece = R"JS(  document.getElementById('backToPaint').click();
  document.querySelector('[data-size="2"]').click();
  document.querySelector('[data-method="beginner"]').click();
  document.getElementById('practiceBtn').click();
  [...document.querySelectorAll('.ex')].find((b) => b.textContent.includes('Full solve')).click();
  document.getElementById('speed').value = '240';
  for (let i = 0; i < 40 && !document.getElementById('timerDigits'); i++) {
    document.getElementById('nextBtn').click();
    await new Promise((r) => setTimeout(r, 700));
  })JS";

const std::string practicePiece = R"JS(  document.getElementById('backToPaint').click();
  document.querySelector('[data-size="3"]').click();
  document.querySelector('[data-method="speed"]').click();
  document.getElementById('practiceBtn').click();
  document.querySelector('.drawer-box').style.animation = 'none'; // animations do not run off screen
  await new Promise((r) => setTimeout(r, 600));)JS";

// Pairs rather than an object: a key such as "__proto__" stays a key.
const std::string storageRead = "JSON.stringify(Array.from({length: localStorage.length}, (_, i) => {"
                                " const k = localStorage.key(i); return [k, localStorage.getItem(k)]; }))";

std::string storageWrite(std::string_view mark, const std::string& entriesJson) {
    // The mark under the new address outlives the settings file (reset, or set aside as damaged):
    // without it, a session deleted since the move would come back from the old copy.
    return "((entries) => {"
           " const mark = " + contract::scriptString(mark) + ";"
           " if (localStorage.getItem(mark) !== null) return '0/' + entries.length;"
           " let copied = 0;"
           " const written = [];"
           " for (const [k, v] of entries) {"
           "  if (localStorage.getItem(k) !== null) continue;"
           "  localStorage.setItem(k, v); written.push([k, v]); copied++;"
           " }"
           " for (const [k] of entries)"
           "  if (localStorage.getItem(k) === null) throw new Error('a key is missing after the move');"
           " for (const [k, v] of written)"
           "  if (localStorage.getItem(k) !== v) throw new Error('a key reads back differently');"
           " localStorage.setItem(mark, '1');"
           " return copied + '/' + entries.length;"
           "})(" +
           entriesJson + ")";
}

}  // namespace qprism::scripts
