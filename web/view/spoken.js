// What a screen reader hears: the canvas's own description (a sticker grid
// while painting, a picture while solving) and one short message at a time.
import { COLOR_NAMES, isSolved } from '../model/sticker-cube.js';
import { describeCube, stickerName } from './painting.js';
import { $ } from './dom.js';
import { canvas, scene } from './canvas-view.js';

export function describeCanvas() {
  const sc = scene();
  if (!sc) return;
  const size = `${sc.N}×${sc.N}`;
  const text = `The ${size} cube${isSolved(sc.state, sc.N) ? ', solved' : ''}: ${describeCube(sc.N, sc.state)}`;
  if (sc.view === 'paint') {
    canvas.setAttribute('role', 'application');
    canvas.setAttribute('aria-roledescription', 'sticker grid');
    canvas.tabIndex = 0;
    canvas.setAttribute('aria-label', `${size} cube to paint. Arrow keys move the sticker cursor; 1 to 6 or a colour's initial paints it.`);
    $('canvasText').textContent = `${stickerName(sc.N, sc.cursor)}: ${COLOR_NAMES[sc.state[sc.cursor]]}. ${text}`;
  } else {
    canvas.setAttribute('role', 'img');
    canvas.removeAttribute('aria-roledescription');
    canvas.removeAttribute('tabindex');
    canvas.setAttribute('aria-label', text);
    $('canvasText').textContent = '';
  }
}

// While a solution plays fast, the latest move is read at most about once a second.
const speaker = { last: 0, timer: 0, text: '' };
export function announce(text, { throttle = false } = {}) {
  speaker.text = text;
  clearTimeout(speaker.timer);
  const wait = throttle ? speaker.last + 1000 - performance.now() : 0;
  const say = () => {
    speaker.last = performance.now();
    $('announce').textContent = speaker.text;
  };
  if (wait > 0) speaker.timer = setTimeout(say, wait);
  else say();
}
