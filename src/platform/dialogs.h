#pragma once

#include <string>
#include <vector>

namespace qprism {

struct Alert {
    std::string message;
    std::string informative;
    // In the order added; none means one default button.
    std::vector<std::string> buttons;
};

class Dialogs {
public:
    static constexpr int firstButton = 1000;

    virtual ~Dialogs() = default;
    // Application-modal; returns once answered: 1000 for the first button, 1001 for the second,
    // anything else when the dialog was dismissed. Other main-loop work goes on meanwhile.
    virtual int runModal(const Alert& alert) = 0;
};

}  // namespace qprism
