// Practice as the page sees it: opened once, closed when the page changes
// puzzle, method or view, and its drawer kept in step with the choices.
// The parts: practice-store.js (sessions and switches kept), overlay.js (the
// timer, a drill or the algorithm sets open over the page, its clock and
// keys), timer-view.js with solve-list.js, solve-detail.js and
// full-solve.js, drill-view.js, case-drill.js, drawer.js, stats-table.js,
// time-chart.js, session-io.js.
import { openPracticeStore, storeProblems } from './practice-store.js';
import { closeOverlay, overlay, overlayKeys, say, wireOverlay } from './overlay.js';
import { closeDrawer, drawerKeys, drawerOpen, renderDrawerTimes, renderExercises, wireDrawer } from './drawer.js';
import { renderTimerView } from './timer-view.js';
import { checkBackups, onBackupNotice } from './backup-keeper.js';
import { setPreferredAlgorithms } from '../engine/case-library.js';
import { onPage } from '../page/page-state.js';

export function initPractice() {
  const store = openPracticeStore();
  wireOverlay();
  wireDrawer();
  onPage('leaving', leave);
  onPage('choices', refresh);
  // The store loads in the background; what it finds (or fails at) shows
  // where the user is.
  onBackupNotice((text) => {
    if (!overlay || overlay.kind !== 'timer') return false;
    const line = overlay.root.querySelector('.tv-say');
    say(`${line ? line.textContent : ''} ${text}`.trim());
  });
  store.onChange((what) => {
    if (what.ready) {
      checkBackups({ start: true });
      // The user's own algorithms are the speed method's from the start,
      // not only once the algorithm sets were opened.
      setPreferredAlgorithms(store.ownAlgorithms());
      if (store.unkept()) console.warn(`Q-Prism: ${store.unkept()}`);
      if (store.problems.length) console.warn(`Q-Prism: ${store.problems.length} stored practice entries could not be read and were left as they are.`, store.problems);
      renderTimerView();
      if (overlay && overlay.kind === 'timer' && storeProblems()) say(storeProblems());
      if (drawerOpen()) renderDrawerTimes();
    }
    if (what.failed) say(what.failed);
    if (what.saveError) say(`${what.saveError}. That change is shown but not kept.`);
  });
}

// Practice's views over the page, for the keyboard owner: the timer or a
// drill first, then the drawer.
export const practiceViews = [overlayKeys, drawerKeys];

// The page changed puzzle, method or view: a practice view belongs to
// what it was opened for, so it closes (a running time is kept first).
export function leave() {
  closeOverlay();
  closeDrawer();
}

// The drawer lists the stages of the puzzle and method chosen.
export function refresh() {
  if (drawerOpen()) renderExercises();
}
