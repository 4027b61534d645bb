#pragma once

#include <string>
#include <vector>

#include "automation/self_test.h"

namespace qprism {

struct Scene {
    std::string fileName;
    std::string script;
};

// The five scenes in the order they run (the file names do not follow it).
std::vector<Scene> tourScenes();

// Creates the folder (with parents; a failure is ignored), runs each scene, saves its picture and
// ends the process with "Wrote 5 pictures to <folder>" or the first failure. Returns at once.
void takeShots(AutomationContext context, const std::string& folderPath);

}  // namespace qprism
