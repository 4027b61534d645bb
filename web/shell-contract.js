// What the desktop shell relies on in this page: the elements its self-test
// and screenshot tour click and read (src/contract/page_scripts.cpp), the
// texts they look for, and the names it shares with the page on globalThis
// and among the message handlers (src/contract/page_contract.h). A page test
// (tests/page/contract.test.mjs) checks the page has each one in the state
// where the scripts use it, and a unit test checks that every selector and
// text in the scripts is listed here and that both sides name the same
// names. Rename an id here, in the page, and in the scripts together.

// The desktop Edit menu calls globalThis[EDIT_HOOK]('undo' | 'redo') and
// leaves the command to the focused field when it answers false.
export const EDIT_HOOK = 'qprismEdit';
// Set once the page is wired; the unattended modes wait for it.
export const WIRED_FLAG = 'qprismWired';
// The window's message handler that saves a text through its save dialog
// (save-text.js posts { name, text, length } to it).
export const SAVE_TEXT_HANDLER = 'qprismSaveText';
// The window's message handler that keeps automatic backups in its own folder
// (backup-shell.js posts { op, name, text, length } to it).
export const BACKUP_HANDLER = 'qprismBackup';
// Defined true before the page's scripts run when another window already
// has the page's store open; the page then must not write the store.
export const STORE_IN_USE_FLAG = 'qprismStoreInUse';
// The shell calls globalThis[NOTICE_HOOK](text) to tell the user something in
// the page, once, such as that the page was reopened after its process died.
export const NOTICE_HOOK = 'qprismNotice';

// The states, in the order the scripts reach them:
//   start   the page as it opens (a 3×3 to paint)
//   solve   a solution on show (Solve pressed on a scrambled cube)
//   step    the card inside a step: its name and the one move to make
//   drawer  the practice drawer open
//   timer   the timer view, at the end of a full solve's scramble
// One selector per line, as the unit test reads it.
export const SHELL_SELECTORS = [
  { selector: 'script[type="module"]', state: 'start' },
  { selector: '[data-size="2"]', state: 'start' },
  { selector: '[data-size="3"]', state: 'start' },
  { selector: '[data-size="4"]', state: 'start' },
  { selector: '[data-method="beginner"]', state: 'start' },
  { selector: '[data-method="speed"]', state: 'start' },
  { selector: '#scrambleBtn', state: 'start' },
  { selector: '#solveBtn', state: 'start' },
  { selector: '#paint', state: 'start' },
  { selector: '.qp-canvas', state: 'start' },
  { selector: '#practiceBtn', state: 'start' },
  { selector: '#playBtn', state: 'solve' },
  { selector: '#speed', state: 'solve' },
  { selector: '#nextBtn', state: 'solve' },
  { selector: '#backToPaint', state: 'solve' },
  { selector: '#solveSummary', state: 'solve' },
  { selector: '#card', state: 'solve' },
  { selector: '#progressFill', state: 'solve' },
  { selector: '#stages .stage-head', state: 'solve' },
  { selector: '#card .big', state: 'step' },
  { selector: '#card .alg-name', state: 'step' },
  { selector: '.drawer-box', state: 'drawer' },
  { selector: '.ex', state: 'drawer' },
  { selector: '#timerDigits', state: 'timer' },
];

// Texts the scripts find an element by (`includes('…')`), and the class
// they read: a card's big line has `whole` while it shows a whole step.
// One text per line, as the unit test reads it.
export const SHELL_TEXTS = [
  { selector: '.ex', text: 'Full solve', state: 'drawer' },
  { selector: '#stages .stage-head', text: 'Middle layer', state: 'solve', size: 3, method: 'beginner' },
  { selector: '#stages .stage-head', text: 'Pair the edges', state: 'solve', size: 4, method: 'beginner' },
];
export const WHOLE_STEP_CLASS = 'whole';

// The page's devices. The Stackmat switch posts { on } to this handler
// and opens the sound input only once the answer is { armed: true }; a
// browser without the handler asks on its own.
export const CAPTURE_HANDLER = 'qprismCapture';
// Bluetooth in the desktop window (web/devices/bluetooth.js): the page's
// calls go to this handler; the window tells values and disconnections by
// calling globalThis[BLUETOOTH_EVENTS](event).
export const BLUETOOTH_HANDLER = 'qprismBluetooth';
export const BLUETOOTH_EVENTS = 'qprismBluetoothEvent';
