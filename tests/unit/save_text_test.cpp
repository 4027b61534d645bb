#include "contract/save_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace qprism::contract {
namespace {

using Kind = SaveTextDecision::Kind;

TEST(SaveText, DecisionOverEveryRequest) {
    const std::string nul("a,b\r\nx\0y", 9);
    struct Case {
        const char* what;
        SaveTextRequest request;
        bool unattended;
        bool dialogOpen;
        SaveTextDecision expected;
    };
    const std::vector<Case> cases = {
        {"an ordinary export", {"sessions.csv", "a,b\n", 4.0}, false, false, {Kind::ask, "", "sessions.csv"}},
        {"a NUL inside is counted, not an end", {"x.csv", nul, 9.0}, false, false, {Kind::ask, "", "x.csv"}},
        {"unattended: cancelled before anything else", {std::nullopt, std::nullopt, std::nullopt}, true, true,
         {Kind::cancel, "", ""}},
        {"one dialog at a time", {"x.csv", "a", 1.0}, false, true, {Kind::refuse, "another save dialog is open", ""}},
        {"no text", {"x.csv", std::nullopt, 0.0}, false, false, {Kind::refuse, "there was no text to save", ""}},
        {"cut short on the way", {"x.csv", "a,b", 24.0}, false, false,
         {Kind::refuse, "the text did not reach the window whole (3 of 24 bytes); nothing was saved", ""}},
        {"no count sent", {"x.csv", "a", std::nullopt}, false, false,
         {Kind::refuse, "the text did not reach the window whole (1 of an unknown number of bytes); nothing was saved",
          ""}},
        {"an empty text is a text", {"empty.txt", "", 0.0}, false, false, {Kind::ask, "", "empty.txt"}},
        {"no name: the default", {std::nullopt, "a", 1.0}, false, false, {Kind::ask, "", "export.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decideSaveText(c.request, c.unattended, c.dialogOpen), c.expected);
    }
}

TEST(SaveText, SuggestedNamesKeepNoFolderAndNoControlCharacter) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"q-prism-sessions.csv", "q-prism-sessions.csv"},
        {"../../folder/two\nlines.txt", "twolines.txt"},
        {"/etc/passwd", "passwd"},
        {"folder/", "folder"},
        {std::string("a\0b\tc\x7f\xc2\x85.txt", 12), "abc.txt"},
        {"caf\xc3\xa9 \xf0\x9f\x98\x80.csv", "caf\xc3\xa9 \xf0\x9f\x98\x80.csv"},
        {"..", "export.txt"},
        {".", "export.txt"},
        {"/", "export.txt"},
        {"\n\r", "export.txt"},
        {"", "export.txt"},
    };
    for (const auto& [suggested, offered] : cases) {
        SCOPED_TRACE(suggested);
        EXPECT_EQ(suggestedFileName(suggested, "export.txt"), offered);
    }
}

}  // namespace
}  // namespace qprism::contract
