// The full solve: a scramble walked move by move in the page's player, as
// competitors hold the cube, and at its end the timer with that scramble.
// The scramble stays the timer's until a time has used it.
import { heldSolved, holdWords } from '../scramble/hold.js';
import * as solveView from '../page/solve-view.js';

const sizeName = (N) => `${N}×${N}`;

// The scramble a full solve turned in and no time has used yet: the timer
// opened from the drawer times that one, not another.
let pending = null;

export const pendingScramble = (N) => (pending && pending.N === N ? pending.moves : null);

export function scrambleTimed(moves) {
  if (pending && pending.moves === moves) pending = null;
}

// `openTimer(N, moves)` brings the timer back once the walk ends.
export function walkScramble(N, moves, openTimer) {
  solveView.show(
    {
      N,
      stages: [{ name: 'Scramble', goal: `${holdWords()}, turn your cube along with these moves, then solve it against the clock.`, steps: [{ name: 'Scramble', moves }] }],
      moveCount: moves.length,
      summary: `${moves.length} scramble moves, then a timed solve in your own stages`,
    },
    {
      title: `Practice · Full solve ${sizeName(N)}`,
      // Walked as competitors hold the cube, so it ends as the timer shows it.
      from: heldSolved(N),
      onEnd: () => {
        pending = { N, moves };
        openTimer(N, moves);
      },
      // The card left under the timer: going back to the page shows where
      // the scramble ended and how to reach the timer again.
      end: {
        stage: 'Scrambled',
        big: moves.join(' '),
        text: 'Your cube is scrambled. The timer times this scramble.',
        action: { label: 'Open the timer', run: () => openTimer(N, moves) },
      },
    },
  );
}
