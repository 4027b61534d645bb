// A line the desktop shell asks the page to show over whatever is open (for
// now: that the trainer's process stopped and the page was reopened). It
// stays until the user closes it, and never takes the focus from where the
// reopened page put it.

import { button, el } from './dom.js';

export function showNotice(text) {
  let box = document.getElementById('shellNotice');
  if (!box) {
    box = el('div', { id: 'shellNotice', className: 'shell-notice', role: 'status' });
    document.body.append(box);
  }
  // Closing gives the focus back to where it was, not to the page's start.
  let before = null;
  const close = button('✕', () => {
    box.remove();
    if (before?.isConnected) before.focus();
  }, { className: 'btn ghost small', title: 'Close this message' });
  close.addEventListener('focus', (e) => { before = e.relatedTarget; });
  close.setAttribute('aria-label', 'Close this message');
  box.replaceChildren(el('span', { textContent: String(text) }), close);
}
