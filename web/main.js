// The page's entry: wires the views to the document, in the order the page
// needs, and says when it is ready. What each part does lives in its module:
// view/ (drawing the cube), player/ (a solution played, its card and
// timeline), page/ (the page's state, controls, undo and keyboard) and
// practice/.
import * as solver from './engine/solver.js';
import { startScrambler } from './scramble/scrambler.js';
import { $ } from './view/dom.js';
import { app, restoreChoices, showCube } from './page/page-state.js';
import { savedView } from './page/saved-view.js';
import { showSpeed } from './player/speed.js';
import { prepareShortest } from './page/solve-view.js';
import { changed, wirePageView } from './page/page-view.js';
import { wireCanvas } from './view/canvas-view.js';
import { viewTurnKeys, wireViewTurns } from './view/view-turns.js';
import { paletteKeys, stickerKeys, wirePaintView } from './page/paint-view.js';
import { wireTurnForm } from './page/turn-form.js';
import { forgetUndo, undoCommand, undoKeys } from './page/undo.js';
import { playerKeys, wirePlayer } from './player/player.js';
import { wireTimeline } from './player/timeline.js';
import { wireSolveCard } from './player/solve-card.js';
import { setSize, wireControls } from './page/controls.js';
import { addEditor, addOverView, addPageKeys, editCommand, wireKeys, wrapTab } from './page/keys.js';
import { initPractice, practiceViews } from './practice/practice.js';
import { showNotice } from './view/notice.js';
import { EDIT_HOOK, NOTICE_HOOK, WIRED_FLAG } from './shell-contract.js';

wireCanvas();
wireViewTurns();
wirePaintView();
wireTurnForm();
wirePlayer();
wireTimeline();
wireSolveCard();
wirePageView();
wireControls();
initPractice();

// Who has the keyboard: a practice view open over the page has every key;
// otherwise the focused palette or net, then the 3D view's turns, undo and
// redo, the player's keys in the solve view, and Tab going round the page.
for (const view of practiceViews) addOverView(view);
addPageKeys(paletteKeys);
addPageKeys(stickerKeys);
addPageKeys(viewTurnKeys);
addPageKeys(undoKeys);
addPageKeys(playerKeys);
addPageKeys(wrapTab);
addEditor(undoCommand);
wireKeys();
// The desktop window's Edit menu owns Ctrl+Z there and asks the page first (qprismEdit).
globalThis[EDIT_HOOK] = editCommand;
globalThis[NOTICE_HOOK] = showNotice;

const saved = savedView();
if (saved) {
  restoreChoices(saved);
  if (saved.speed >= 20 && saved.speed <= 480) $('speed').value = String(saved.speed);
}
$('lettersBox').checked = app.letters;
showSpeed();
setSize(saved ? saved.N : 3);
if (saved && saved.state) {
  showCube(saved.state, saved.origin);
  changed();
}
forgetUndo();
// Scrambles are made ahead once the page is up, in slices between frames.
// The solver rehearses in the same slices first, so that the first Solve
// finds its tables built and its code compiled.
window.addEventListener('load', () => {
  startScrambler(solver.rehearsal());
  if (app.method === 'shortest') prepareShortest();
}, { once: true });
// The moment the page answers input; the benchmark reads it to time the start.
performance.mark('qp-ready');
// The engine may report the page loaded before its modules have run; the
// unattended modes wait for this (qprismWired) before their first click.
globalThis[WIRED_FLAG] = true;
