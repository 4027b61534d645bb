import assert from 'node:assert/strict';
import { test } from 'node:test';
import { saveText } from '../../web/save-text.js';

// The window's save bridge as a stand-in: it records each message and answers as `answer` says.
function bridge(answer = (m) => ({ saved: '/home/cuber/x.csv', bytes: m.length })) {
  const sent = [];
  globalThis.webkit = { messageHandlers: { qprismSaveText: { postMessage: async (m) => (sent.push(m), answer(m)) } } };
  return sent;
}

test('a text goes to the window with its UTF-8 size, or is refused here when it has no UTF-8 form', async () => {
  const rows = [
    ['NUL inside', 'a,b\r\nx\0y,z\r\n', 12],
    ['astral characters', 'before 😀 and 𝄞 after', 26],
    ['CRLF line ends', 'one\r\ntwo\r\n', 10],
    ['empty', '', 0],
    ['10 MB', 'é'.repeat(5 * 1024 * 1024), 10 * 1024 * 1024],
    ['a lone high surrogate', 'before,\ud800,after', 'position 8'],
    ['a lone low surrogate at the end', 'x\udc00', 'position 2'],
    ['a pair the wrong way round', '\ude00\ud83d', 'position 1'],
    ['a name cut in the middle of an emoji', 'Session ' + '😀'.slice(0, 1), 'position 9'],
  ];
  for (const [what, text, expected] of rows) {
    const sent = bridge();
    const answer = await saveText('x.csv', text);
    if (typeof expected === 'number') {
      assert.deepEqual(answer, { saved: '/home/cuber/x.csv' }, what);
      assert.equal(sent.length, 1, what);
      assert.equal(sent[0].length, expected, what);
      assert.equal(sent[0].text, text, what);
    } else {
      assert.equal(sent.length, 0, `${what}: nothing is sent`);
      assert.match(answer.error, new RegExp(`broken character .* at ${expected}; nothing was saved$`), what);
    }
  }
  delete globalThis.webkit;
});

test('a count that differs from what the page sent is an error, never "saved"', async () => {
  const cases = [
    [(m) => ({ saved: '/x', bytes: m.length - 1 }), { error: 'the window wrote 23 of 24 bytes' }],
    [() => ({ saved: '/x' }), { error: 'the window wrote undefined of 24 bytes' }],
    [() => ({ cancelled: true }), { cancelled: true }],
    [() => ({ error: 'No space left on device' }), { error: 'No space left on device' }],
    [() => undefined, { error: 'the window gave no answer' }],
    [() => { throw new Error('gone'); }, { error: 'gone' }],
  ];
  for (const [answer, expected] of cases) {
    bridge(answer);
    assert.deepEqual(await saveText('x.csv', 'a,b\r\nx\0y…\r\n and more'.slice(0, 22) + '!!'), expected);
  }
  delete globalThis.webkit;
});
