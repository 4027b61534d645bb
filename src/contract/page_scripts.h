#pragma once

#include <string>
#include <string_view>

namespace qprism::scripts {

// Waits, up to 10 s, until a page made of module scripts has run them: the engine can report such
// a page loaded before its modules ran. The page sets `qprismWired` once it is wired; a page with
// no module script has nothing to wait for.
extern const std::string untilWired;

// Once the page is wired, shows `text` in it through its notice hook (`qprismNotice`), if it has
// one. An async function body.
std::string showNotice(const std::string& text);

// The self-test: selects the 2×2, scrambles, solves, plays fast and answers the solve summary.
extern const std::string startScript;
// Answers JSON text of {card, progress, cubeColors} read off the page.
extern const std::string readScript;

// Pieces of the tour's async function bodies.
extern const std::string paintPiece;
extern const std::string solveOpener;
extern const std::string bigPuzzleOpener;
extern const std::string stagePickerFirstHalf;
extern const std::string stagePickerSecondHalf;
extern const std::string stepWalk;
extern const std::string timerPiece;
extern const std::string practicePiece;

// The storage move's two scripts, run in empty documents of the old and the new address. The read
// answers JSON text of [key, value] pairs; the write takes such pairs (JSON the engine itself
// wrote, and JSON is an expression), writes each key absent under the new address, reads them
// back, sets `mark` after the last one and answers "copied/found"; with `mark` already set it
// writes nothing.
extern const std::string storageRead;
std::string storageWrite(std::string_view mark, const std::string& entriesJson);

}  // namespace qprism::scripts
