// The page's entry: wires the views to the document, in the order the page
// needs, and says when it is ready. What each part does lives in its module:
// view/ (the cube, the paint and solve views, the player, its card and
// timeline, the keyboard) and practice/.
import * as solver from './engine/solver.js';
import { startScrambler } from './scramble/scrambler.js';
import { $ } from './view/dom.js';
import { app } from './view/page-state.js';
import { savedView } from './view/saved-view.js';
import { showSpeed } from './view/speed.js';
import { prepareShortest } from './view/solve-view.js';
import { changed } from './view/page-view.js';
import { wireCanvas } from './view/canvas-view.js';
import { viewTurnKeys, wireViewTurns } from './view/view-turns.js';
import { paletteKeys, stickerKeys, wirePaintView } from './view/paint-view.js';
import { wireTurnForm } from './view/turn-form.js';
import { forgetUndo, undoCommand, undoKeys } from './view/undo.js';
import { playerKeys, wirePlayer } from './view/player.js';
import { wireTimeline } from './view/timeline.js';
import { wireSolveCard } from './view/solve-card.js';
import { setSize, wireControls } from './view/controls.js';
import { addEditor, addOverView, addPageKeys, editCommand, wireKeys } from './view/keys.js';
import { initPractice, practiceViews } from './practice/practice.js';
import { keyOwner as caseDrillKeys } from './practice/case-drill.js';
import { showNotice } from './view/notice.js';
import { EDIT_HOOK, NOTICE_HOOK, WIRED_FLAG } from './shell-contract.js';

wireCanvas();
wireViewTurns();
wirePaintView();
wireTurnForm();
wirePlayer();
wireTimeline();
wireSolveCard();
wireControls();
initPractice();

// Who has the keyboard: a practice view open over the page has every key;
// otherwise the focused palette or net, then the 3D view's turns, undo and
// redo, and the player's keys in the solve view.
addOverView(caseDrillKeys);
for (const view of practiceViews) addOverView(view);
addPageKeys(paletteKeys);
addPageKeys(stickerKeys);
addPageKeys(viewTurnKeys);
addPageKeys(undoKeys);
addPageKeys(playerKeys);
addEditor(undoCommand);
wireKeys();
// The desktop window's Edit menu owns Ctrl+Z there and asks the page first (qprismEdit).
globalThis[EDIT_HOOK] = editCommand;
globalThis[NOTICE_HOOK] = showNotice;

const saved = savedView();
if (saved) {
  app.method = saved.method;
  app.crossColour = saved.crossColour;
  app.letters = saved.letters;
  if (saved.speed >= 20 && saved.speed <= 480) $('speed').value = String(saved.speed);
  app.kept = saved.kept;
}
$('lettersBox').checked = app.letters;
showSpeed();
setSize(saved ? saved.N : 3);
if (saved && saved.state) {
  app.state = saved.state;
  if (saved.origin) app.origin = saved.origin;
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
