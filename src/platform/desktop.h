#pragma once

#include <filesystem>
#include <string>

namespace qprism {

// Hand-offs to the user's desktop. Outcomes are not reported: an address that nothing accepts is
// simply dropped, and no dialog of the toolkit's own ever shows.
class Desktop {
public:
    virtual ~Desktop() = default;
    virtual void openUri(const std::string& uri) = 0;
    // A file-manager window with the one file selected; the file itself is never opened.
    virtual void showFileSelected(const std::filesystem::path& file) = 0;
};

}  // namespace qprism
