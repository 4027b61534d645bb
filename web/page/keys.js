// The page's one keyboard listener. Views register what they handle; a view
// open over the page (the timer, a drill, the practice drawer) has every key
// while it is open, and nothing behind it reacts. Otherwise the page's
// handlers are asked in the order they were added until one takes the key.
// The desktop Edit menu's Undo and Redo come through the same owners.
import { inField, isTab, tabStops } from '../view/dom.js';

const overViews = []; // { isOpen(), keydown(ev), keyup?(ev) }
const pageKeys = []; // (ev) => true when the key was taken
const editors = []; // (command) => true when the command was taken

export const addOverView = (view) => overViews.push(view);
export const addPageKeys = (handler) => pageKeys.push(handler);
export const addEditor = (handler) => editors.push(handler);

const openView = () => overViews.find((v) => v.isOpen());

// Capture on the document: a view over the page sees a key before the
// focused control does (a running clock stops on any key, and the key does
// nothing else).
export function wireKeys() {
  document.addEventListener('keydown', (ev) => {
    const over = openView();
    if (over) return over.keydown(ev);
    for (const handler of pageKeys) if (handler(ev)) return;
  }, true);
  document.addEventListener('keyup', (ev) => {
    const over = openView();
    if (over && over.keyup) over.keyup(ev);
  }, true);
}

// Tab from the page's last control goes round to its first, Shift+Tab from
// the first to the last. In the desktop window the page is all the window
// has to focus; a focus let out of it was on nothing, with no ring, and no
// further Tab brought it back.
export function wrapTab(ev) {
  if (!isTab(ev) || ev.ctrlKey || ev.metaKey || ev.altKey) return false;
  const stops = tabStops(document.body);
  if (!stops.length) return false;
  const [first, last] = [stops[0], stops[stops.length - 1]];
  const to = ev.shiftKey ? (document.activeElement === first ? last : null) : document.activeElement === last ? first : null;
  if (!to) return false;
  ev.preventDefault();
  to.focus();
  return true;
}

// The Edit menu asks the page first: true means the page took the command
// (or a view over it swallowed it); false leaves it to the focused text field.
export function editCommand(command) {
  if (inField(document.activeElement)) return false;
  if (openView()) return true;
  return editors.some((handler) => handler(command));
}
