// Undo and redo of the painted cube: painting, turns and Reset.
import { $, inField } from '../view/dom.js';
import { app } from './page-state.js';

const history = { undo: [], redo: [] };
const snapshot = () => ({ N: app.N, state: app.state, origin: app.origin });
// Brings a snapshot back on the page; the page's controls set it.
let bringBack = () => {};

export function onRestore(fn) {
  bringBack = fn;
}

// Called before every change to the painted cube, so it can be taken back.
export function remember() {
  history.undo.push(snapshot());
  if (history.undo.length > 200) history.undo.shift();
  history.redo = [];
  markUndo();
}

function restore(from, to) {
  if (!from.length || app.view !== 'paint') return;
  to.push(snapshot());
  bringBack(from.pop());
  markUndo();
}

export const undo = () => restore(history.undo, history.redo);
export const redo = () => restore(history.redo, history.undo);

// The cube the page opens with is where undo starts.
export function forgetUndo() {
  history.undo = [];
  history.redo = [];
  markUndo();
}

export function markUndo() {
  const [un, re] = [$('undoBtn'), $('redoBtn')];
  un.disabled = !history.undo.length;
  re.disabled = !history.redo.length;
  // A button pressed from the keyboard until it has nothing left hands the
  // focus to the other, rather than dropping it on nothing.
  if (document.activeElement === un && un.disabled && !re.disabled) re.focus();
  else if (document.activeElement === re && re.disabled && !un.disabled) un.focus();
}

// Ctrl+Z, and Ctrl+Shift+Z or Ctrl+Y; inside a text field they stay the field's own.
export function undoKeys(ev) {
  if (!(ev.ctrlKey || ev.metaKey) || ev.altKey || inField(ev.target)) return false;
  const k = ev.key.toLowerCase();
  if (k === 'z' && !ev.shiftKey) undo();
  else if ((k === 'z' && ev.shiftKey) || k === 'y') redo();
  else return false;
  ev.preventDefault();
  return true;
}

// The desktop Edit menu's Undo and Redo.
export function undoCommand(command) {
  if (command === 'undo') undo();
  else if (command === 'redo') redo();
  else return false;
  return true;
}
