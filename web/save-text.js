// Saving a text the user asked to keep (an export). In the desktop window the
// shell shows its save dialog and writes the file, and says where; a browser
// downloads it the usual way and says nothing more. Answers one of
// { saved: path }, { cancelled: true }, { error: why } or { downloaded: true }.
import { SAVE_TEXT_HANDLER } from './shell-contract.js';

export async function saveText(name, text, type = 'text/plain') {
  const shell = globalThis.webkit?.messageHandlers?.[SAVE_TEXT_HANDLER];
  if (shell) {
    try {
      return (await shell.postMessage({ name, text })) ?? { error: 'the window gave no answer' };
    } catch (e) {
      return { error: String(e && e.message ? e.message : e) };
    }
  }
  const a = Object.assign(document.createElement('a'), { href: URL.createObjectURL(new Blob([text], { type })), download: name });
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  return { downloaded: true };
}
