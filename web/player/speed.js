// The player's speed slider, in moves per minute.
import { $ } from '../view/dom.js';

export const speed = () => Math.max(10, Number($('speed').value) || 90);
// A script may set the slider's value without an input event; the label follows at each step.
export const showSpeed = () => ($('speedLabel').textContent = `${speed()} moves/min`);
