#pragma once

#include <cstddef>
#include <functional>
#include <optional>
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
    // The index of the chosen button (0 for the first), or nothing when the dialog was dismissed.
    using Answer = std::optional<std::size_t>;

    virtual ~Dialogs() = default;
    // Application-modal over the main window. Returns at once; `done` is called once, later, with
    // the answer. Other main-loop work goes on meanwhile.
    virtual void show(const Alert& alert, std::function<void(Answer)> done) = 0;
};

}  // namespace qprism
