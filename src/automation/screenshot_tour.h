#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "automation/self_test_mode.h"

namespace qprism {

struct Scene {
    std::string fileName;
    std::string script;
};

// `text` on one line: a line feed, carriage return, tab or other control character is shown as a
// C-style escape (\n, \r, \t, \xHH); everything else, a backslash included, stays as it is.
std::string oneLine(std::string_view text);

// The five scenes in the order they run (the file names do not follow it).
std::vector<Scene> tourScenes();

// Creates the folder (with parents), runs each scene, saves its picture and ends the process with
// "Wrote 5 pictures to <folder>" (the name on one line, see oneLine) or the first failure: a folder
// that cannot be made fails the first scene, a picture that cannot be written fails its scene.
// Returns at once.
void takeShots(AutomationContext context, const std::string& folderPath);

}  // namespace qprism
