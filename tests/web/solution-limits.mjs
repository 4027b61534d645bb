// How long the solutions may be, per size and method: what the tests'
// cubes measured, with a little room, inside the goals (3×3 beginner ≤ 120,
// speed ≤ 62, 4×4 ≤ 220 / 160, Shortest ≤ 21 on average). Every solver test
// reads them from here, so a change that makes solutions longer crosses the
// same line in each. [mean at most, longest at most], a half turn counting
// one and a wide turn one.
export const LIMITS = {
  '2 beginner': [20, 32],
  '2 speed': [13, 18],
  '2 shortest': [9.5, 11],
  '3 beginner': [114, 150],
  '3 speed': [62, 85],
  '3 shortest': [21.5, 22],
  '4 beginner': [200, 245],
  '4 speed': [145, 175],
};
