// Made by scripts/make-setups.mjs: for each permutation of the last layer and
// each turn of the top after it (none, U, U2, U'), the shortest ways from a
// solved cube to exactly that state (at most 3 of them; none where every
// way takes more than 14 turns).
export const PLL_SETUPS = {
  "Aa": [
    ["R2 B2 R F R' B2 R F' R", "B L' B R2 B' L B R2 B2"],
    ["R2 B2 R F R' B2 R F' R U", "B L' B R2 B' L B R2 B2 U", "U R B' R F2 R' B R F2 R2"],
    ["R2 B2 R F R' B2 R F' R U2", "B L' B R2 B' L B R2 B2 U2", "U2 F R' F L2 F' R F L2 F2"],
    ["R2 B2 R F R' B2 R F' R U'", "B L' B R2 B' L B R2 B2 U'", "U' L F' L B2 L' F L B2 L2"],
  ],
  "Ab": [
    ["R' F R' B2 R F' R' B2 R2", "B2 R2 B' L' B R2 B' L B'"],
    ["R' F R' B2 R F' R' B2 R2 U", "B2 R2 B' L' B R2 B' L B' U", "U R2 F2 R' B' R F2 R' B R'"],
    ["R' F R' B2 R F' R' B2 R2 U2", "B2 R2 B' L' B R2 B' L B' U2", "U2 F2 L2 F' R' F L2 F' R F'"],
    ["R' F R' B2 R F' R' B2 R2 U'", "B2 R2 B' L' B R2 B' L B' U'", "U' L2 B2 L' F' L B2 L' F L'"],
  ],
  "E": [
    ["F R B R' F' L R F L' B' L F' L' R'", "B L F L' B' L R B R' F' R B' L' R'", "D' F D2 R D' B' D R' D2 F' D R B R'"],
    [],
    ["F2 U L2 U2 L2 F2 U L2 U L2 U2 F2 U' F2", "F2 U F2 U2 L2 U' L2 U' F2 L2 U2 L2 U' F2", "F2 U' F2 U2 R2 U R2 U F2 R2 U2 R2 U F2"],
    [],
  ],
  "H": [
    ["L2 B2 F2 R2 D L2 B2 F2 R2 U'", "R2 B2 F2 L2 D L2 B2 F2 R2 U'", "B2 L2 R2 F2 D B2 L2 R2 F2 U'"],
    ["L2 B2 F2 R2 D L2 B2 F2 R2", "R2 B2 F2 L2 D L2 B2 F2 R2", "B2 L2 R2 F2 D B2 L2 R2 F2"],
    ["L2 B2 F2 R2 D' L2 B2 F2 R2 U'", "R2 B2 F2 L2 D' L2 B2 F2 R2 U'", "B2 L2 R2 F2 D' B2 L2 R2 F2 U'"],
    ["L2 B2 F2 R2 D' L2 B2 F2 R2", "R2 B2 F2 L2 D' L2 B2 F2 R2", "B2 L2 R2 F2 D' B2 L2 R2 F2"],
  ],
  "Ua": [
    ["F2 U L R' F2 L' R U F2"],
    ["F2 U L R' F2 L' R U F2 U", "U L2 U B F' L2 B' F U L2"],
    ["F2 U L R' F2 L' R U F2 U2", "U2 B2 U L' R B2 L R' U B2"],
    ["F2 U L R' F2 L' R U F2 U'", "U' R2 U B' F R2 B F' U R2"],
  ],
  "Ub": [
    ["F2 U' L R' F2 L' R U' F2"],
    ["F2 U' L R' F2 L' R U' F2 U", "U L2 U' B F' L2 B' F U' L2"],
    ["F2 U' L R' F2 L' R U' F2 U2", "U2 B2 U' L' R B2 L R' U' B2"],
    ["F2 U' L R' F2 L' R U' F2 U'", "U' R2 U' B' F R2 B F' U' R2"],
  ],
  "Z": [
    ["D2 L' R F D2 U2 F' D2 U2 F L R'", "B2 R F R' B F' R' B F R' F' R", "D2 L R' B D2 U2 B' D2 U2 B L' R"],
    ["B2 F2 U' L2 R2 D L R' D2 U2 L R'", "B2 R2 U B2 U' R2 B2 R2 U' R2 U R2", "R2 U' L2 B2 D R2 B2 L2 U F2 U R2"],
    ["F' L F L' R' F L R' F L' F' R2", "L2 F' R' F L' R F L' R' F R F'", "D2 B' F L' D2 U2 L D2 U2 L' B F'"],
    ["L2 R2 D L2 R2 U L2 B2 L2 R2 F2 R2", "B2 F2 D' B2 F2 U' B2 F2 L2 B2 F2 R2", "L2 R2 D L2 R2 U B2 L2 R2 F2 L2 R2"],
  ],
  "T": [
    ["R2 D B2 U' B2 R2 D' F2 U F2 U'", "R2 U R2 D' F2 L2 U' L2 D F2 U'", "R2 D B2 D' R2 F2 D' L2 D F2 U'"],
    ["R2 D B2 U' B2 R2 D' F2 U F2", "R2 U R2 D' F2 L2 U' L2 D F2", "R2 D B2 D' R2 F2 D' L2 D F2"],
    ["R2 D' F2 U F2 R2 D B2 U' B2 U'", "R2 U' R2 D B2 L2 U L2 D' B2 U'", "R2 D' F2 D R2 B2 D L2 D' B2 U'"],
    ["R2 D' F2 U F2 R2 D B2 U' B2", "R2 U' R2 D B2 L2 U L2 D' B2", "R2 D' F2 D R2 B2 D L2 D' B2"],
  ],
  "F": [
    ["R2 F2 L' R2 U L' B2 R D' L B2 L R' U'", "B F' L2 B D' F L2 B' U B' F2 R2 F2 U'", "B' F R' B2 D2 B2 F' R F' U2 B L' F U2"],
    ["R2 F2 L' R2 U L' B2 R D' L B2 L R'", "B F' L2 B D' F L2 B' U B' F2 R2 F2"],
    ["B' F R' B2 D2 B2 F' R F' U2 B L' F", "F R' B U2 F' L B2 F' D2 B2 L' B' F", "B' R F' U2 B L' B F2 D2 F2 L B' F"],
    ["R2 B2 L R2 U' L F2 R' D L' F2 L' R", "B F' L2 F' D B' L2 F U' B2 F R2 B2"],
  ],
  "Ja": [
    ["F2 L' U' L F2 R' D R' D' R2", "R2 D R D' R F2 L' U L F2"],
    ["F2 L2 U' L2 D F2 D' F2 U F2", "F2 L2 D' B2 U B2 U' L2 D F2", "F2 L2 U' L2 U L2 D' L2 D F2"],
    ["R2 D' F2 D F2 U' F2 U F2 R2 U'", "R2 U' R2 D R2 D' F2 U F2 R2 U'", "R2 D' F2 U L2 U' L2 D F2 R2 U'"],
    ["R2 D' F2 D F2 U' F2 U F2 R2", "R2 U' R2 D R2 D' F2 U F2 R2", "R2 D' F2 U L2 U' L2 D F2 R2"],
  ],
  "Jb": [
    ["R U' L U2 R' U R U2 L' R'", "R2 B2 U B2 D' R2 D R2 U' R2", "R2 B2 D L2 U' L2 U B2 D' R2"],
    ["F2 D' F' D F' R2 B U' B' R2", "R2 B U B' R2 F D' F D F2"],
    ["F2 R' F' R2 B U' B' R' U F'", "B F U2 F' U' F U2 B' U F'", "F2 D R2 D' R2 U R2 U' R2 F2"],
    ["R U' L U2 R' U R U2 L' R' U'", "R2 B2 U B2 D' R2 D R2 U' R2 U'", "R2 B2 D L2 U' L2 U B2 D' R2 U'"],
  ],
  "Ra": [
    ["R U2 R' U B L' B' R B L B' U R'", "R U' R F2 U R U R U' R' U' F2 R2", "R U2 L R' U' L' U2 R U B2 R B2 R2"],
    ["F U' R B' R' F' R B R' U' F U2 F' U'", "F2 R' F' U' F' U F R F' U2 F U2 F' U'", "R' F' U F2 U2 F' R B U' B' F U2 F' U'"],
    ["F U' R B' R' F' R B R' U' F U2 F'", "F2 R' F' U' F' U F R F' U2 F U2 F'", "R' F' U F2 U2 F' R B U' B' F U2 F'"],
    ["L' U' L U2 R B2 L D L D' L2 B2 R'", "L F2 R2 D R' D' R' F2 L' U2 R' U R"],
  ],
  "Rb": [
    ["R' U2 R U2 R' F R U R' U' R' F' R2", "R' U2 L' R U L U2 R' U' F2 R' F2 R2", "R' U R' B2 U' R' U' R' U R U B2 R2"],
    ["L' B2 R2 D' R D R B2 L U2 R U' R'", "L U L' U2 R' F2 L' D' L' D L2 F2 R"],
    ["L U' B U L2 D2 R F R' D2 L U' B'", "B2 L2 U' B' U' B U B U L2 B U' B", "B2 R2 B R2 U B U2 F' U' B' F U2 B"],
    ["R' U2 R U2 R' F R U R' U' R' F' R2 U'", "R' U2 L' R U L U2 R' U' F2 R' F2 R2 U'", "R' U R' B2 U' R' U' R' U R U B2 R2 U'"],
  ],
  "Ga": [
    ["R2 D L2 D F2 L D R' D2 L D' R' U'", "F' U B' U2 F U' B L R U2 L' R' U'", "B2 R2 D L2 D' L2 U L2 U' L2 R2 B2 U"],
    ["R2 D L2 D F2 L D R' D2 L D' R'", "F' U B' U2 F U' B L R U2 L' R'"],
    ["B2 R2 D L2 D' L2 U L2 U' L2 R2 B2 U'", "B2 R2 U B2 D' B2 D L2 U' L2 R2 B2 U'", "B2 R2 D L2 U' F2 U F2 D' L2 R2 B2 U'"],
    ["B2 R2 D L2 D' L2 U L2 U' L2 R2 B2", "B2 R2 U B2 D' B2 D L2 U' L2 R2 B2", "B2 R2 D L2 U' F2 U F2 D' L2 R2 B2"],
  ],
  "Gb": [
    ["R2 B2 F2 U B2 D' R2 D R2 U' F2 R2 U'", "R2 B2 F2 D L2 U' L2 U B2 D' F2 R2 U'", "R2 B2 F2 U B2 U' B2 D B2 D' F2 R2 U'"],
    ["R2 B2 F2 U B2 D' R2 D R2 U' F2 R2", "R2 B2 F2 D L2 U' L2 U B2 D' F2 R2", "R2 B2 F2 U B2 U' B2 D B2 D' F2 R2"],
    ["B F U2 B' F' L' U R' U2 L U' R U'", "B D F' D2 B D' F' R2 D' F2 D' B2 U'", "R2 B2 F2 U B2 D' R2 D R2 U' F2 R2 U"],
    ["B F U2 B' F' L' U R' U2 L U' R", "B D F' D2 B D' F' R2 D' F2 D' B2"],
  ],
  "Gc": [
    ["F2 R2 D' L2 D L2 U' L2 U L2 R2 F2 U'", "F2 R2 U' F2 D F2 D' L2 U L2 R2 F2 U'", "F2 R2 D' L2 U B2 U' B2 D L2 R2 F2 U'"],
    ["F2 R2 D' L2 D L2 U' L2 U L2 R2 F2", "F2 R2 U' F2 D F2 D' L2 U L2 R2 F2", "F2 R2 D' L2 U B2 U' B2 D L2 R2 F2"],
    ["R2 D' L2 D' B2 L' D' R D2 L' D R U'", "B U' F U2 B' U F' L' R' U2 L R U'", "F2 R2 D' L2 D L2 U' L2 U L2 R2 F2 U"],
    ["R2 D' L2 D' B2 L' D' R D2 L' D R", "B U' F U2 B' U F' L' R' U2 L R"],
  ],
  "Gd": [
    ["B' F' U2 B F L U' R U2 L' U R' U'", "F' D' B D2 F' D B R2 D B2 D F2 U'", "R2 B2 F2 U' F2 D R2 D' R2 U B2 R2 U"],
    ["B' F' U2 B F L U' R U2 L' U R'", "F' D' B D2 F' D B R2 D B2 D F2"],
    ["R2 B2 F2 U' F2 D R2 D' R2 U B2 R2 U'", "R2 B2 F2 D' L2 U L2 U' F2 D B2 R2 U'", "R2 B2 F2 U' F2 U F2 D' F2 D B2 R2 U'"],
    ["R2 B2 F2 U' F2 D R2 D' R2 U B2 R2", "R2 B2 F2 D' L2 U L2 U' F2 D B2 R2", "R2 B2 F2 U' F2 U F2 D' F2 D B2 R2"],
  ],
  "V": [
    ["R D2 F2 D R' D' F2 U2 L' U' L D2 U' R'", "R2 U F2 U' F2 R' D R' D' R U' R' U R'", "R F R F' U F' U' F2 R' F' U' R' U R'"],
    ["F2 U R2 D2 L2 B2 D L2 D R2 U2 F2 U' F2", "F2 D B2 U2 B2 R2 D B2 U' B2 D2 R2 U F2", "F2 D F2 D2 L2 U' L2 D F2 L2 U2 L2 U F2"],
    ["F U F2 L F2 U' F' L2 B' U B L2 U2 L'", "F' U2 F2 R U R' F2 L' U' L2 F L2 U L", "R U2 R2 F' U' F R2 B U B2 R' B2 U' B'"],
    ["R2 D' L2 U2 L2 F2 D' L2 U L2 D2 F2 U' R2", "R2 D' R2 D2 B2 U B2 D' R2 B2 U2 B2 U' R2", "R2 U R2 U2 B2 D' F2 D' L2 F2 D2 B2 U' R2"],
  ],
  "Y": [
    ["F U F' R2 F U' F' U' R2 U R2 U R2", "R' B' R F D' R' D B R F' R2 U R2", "F U F' R2 F U' F' D' F2 U F2 D R2"],
    ["R2 U' R2 U' R2 U2 F' L' F R2 F' L F", "F R F' L2 F R' F' U2 L2 U' L2 U' L2"],
    ["F2 U F2 U F2 U2 R B R' F2 R B' R' U'", "R' F' R B2 R' F R U2 B2 U B2 U B2 U'", "F U F' R2 F U' F' U' R2 U R2 U R2 U2"],
    ["F2 U F2 U F2 U2 R B R' F2 R B' R'", "R' F' R B2 R' F R U2 B2 U B2 U B2"],
  ],
  "Na": [
    ["R U' R2 B2 D' L F2 L' D B2 R2 U R' U'", "R D' F2 R2 U' L F2 L' U R2 F2 D R' U'", "R2 B2 U2 B2 U' B2 R2 U2 R2 U' B2 U2 R2 U'"],
    ["R U' R2 B2 D' L F2 L' D B2 R2 U R'", "R D' F2 R2 U' L F2 L' U R2 F2 D R'", "R2 B2 U2 B2 U' B2 R2 U2 R2 U' B2 U2 R2"],
    ["F U' F2 R2 D' B L2 B' D R2 F2 U F' U'", "F D' L2 F2 U' B L2 B' U F2 L2 D F' U'", "F2 R2 U2 R2 U' R2 F2 U2 F2 U' R2 U2 F2 U'"],
    ["F U' F2 R2 D' B L2 B' D R2 F2 U F'", "F D' L2 F2 U' B L2 B' U F2 L2 D F'", "F2 R2 U2 R2 U' R2 F2 U2 F2 U' R2 U2 F2"],
  ],
  "Nb": [
    ["F U' F2 L2 U' F L2 F' U L2 F2 U F' U'", "F D' L2 B2 D' B R2 B' D B2 L2 D F' U'", "F2 L2 U2 L2 U L2 F2 U2 F2 U L2 U2 F2 U'"],
    ["F U' F2 L2 U' F L2 F' U L2 F2 U F'", "F D' L2 B2 D' B R2 B' D B2 L2 D F'", "F2 L2 U2 L2 U L2 F2 U2 F2 U L2 U2 F2"],
    ["R U' R2 F2 U' R F2 R' U F2 R2 U R' U'", "R D' F2 L2 D' L B2 L' D L2 F2 D R' U'", "R2 F2 U2 F2 U F2 R2 U2 R2 U F2 U2 R2 U'"],
    ["R U' R2 F2 U' R F2 R' U F2 R2 U R'", "R D' F2 L2 D' L B2 L' D L2 F2 D R'", "R2 F2 U2 F2 U F2 R2 U2 R2 U F2 U2 R2"],
  ],
};
