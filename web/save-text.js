// Saving a text the user asked to keep (an export). In the desktop window the
// shell shows its save dialog and writes the file, and says where; a browser
// downloads it the usual way and says nothing more. Answers one of
// { saved: path }, { cancelled: true }, { error: why } or { downloaded: true }.
// The text crosses to the window whole or not at all: its size in UTF-8 goes
// with it, the window refuses a text that arrives otherwise and answers how
// many bytes it wrote, and a text with half of a surrogate pair (which has no
// UTF-8 form) is refused here before anything is asked.
import { SAVE_TEXT_HANDLER } from './shell-contract.js';
import { errorText } from './error-text.js';

// The index of the first unpaired surrogate in `text`, or -1.
export function lonePairHalf(text) {
  for (let i = 0; i < text.length; i++) {
    const unit = text.charCodeAt(i);
    if (unit >= 0xd800 && unit <= 0xdbff) {
      const next = text.charCodeAt(i + 1);
      if (next >= 0xdc00 && next <= 0xdfff) { i++; continue; }
      return i;
    }
    if (unit >= 0xdc00 && unit <= 0xdfff) return i;
  }
  return -1;
}

export async function saveText(name, text, type = 'text/plain') {
  const shell = globalThis.webkit?.messageHandlers?.[SAVE_TEXT_HANDLER];
  if (shell) {
    if (typeof text !== 'string') return { error: 'there was no text to save' };
    const broken = lonePairHalf(text);
    if (broken >= 0) {
      return { error: `the text has a broken character (half of a pair) at position ${broken + 1}; nothing was saved` };
    }
    const length = new TextEncoder().encode(text).length;
    let answer;
    try {
      answer = await shell.postMessage({ name, text, length });
    } catch (e) {
      return { error: errorText(e) };
    }
    if (!answer) return { error: 'the window gave no answer' };
    if ('saved' in answer && answer.bytes !== length) {
      return { error: `the window wrote ${answer.bytes} of ${length} bytes` };
    }
    if ('saved' in answer) return { saved: answer.saved };
    return answer;
  }
  const a = Object.assign(document.createElement('a'), { href: URL.createObjectURL(new Blob([text], { type })), download: name });
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  return { downloaded: true };
}
