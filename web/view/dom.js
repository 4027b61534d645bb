// Small document helpers every view shares.

export const $ = (id) => document.getElementById(id);

export const el = (tag, props = {}, ...children) => {
  const e = Object.assign(document.createElement(tag), props);
  for (const c of children) if (c != null) e.append(c);
  return e;
};

export const button = (text, onClick, props = {}) => {
  const b = el('button', { type: 'button', className: 'btn', textContent: text, ...props });
  b.addEventListener('click', onClick);
  return b;
};

// Keys typed into a field are the field's own.
export const inField = (t) =>
  t instanceof HTMLInputElement || t instanceof HTMLTextAreaElement || t instanceof HTMLSelectElement || Boolean(t && t.isContentEditable);

// Where letters are typed: a field that is not a switch or a button. A
// focused checkbox keeps Space (to toggle it from the keyboard), but letters
// are still the view's.
const NOT_TYPED = ['checkbox', 'radio', 'button', 'submit', 'reset', 'range', 'color', 'file', 'image'];
export const inTyping = (t) => inField(t) && !(t instanceof HTMLInputElement && NOT_TYPED.includes(t.type));

// Tab either way. WebKitGTK names Shift+Tab's key "Unidentified" (the
// desktop sends it as ISO_Left_Tab); its key code is still Tab's.
export const isTab = (ev) => ev.key === 'Tab' || ev.keyCode === 9;

// The controls Tab reaches inside `root`, in order: enabled, shown, and not
// taken out of the order (the page gives no positive tabindex).
export const tabStops = (root) =>
  [...root.querySelectorAll('button, select, input, textarea, [tabindex], a[href]')].filter(
    (e) => e.tabIndex >= 0 && !e.disabled && !e.closest('[hidden], [inert]') && e.getClientRects().length > 0,
  );
