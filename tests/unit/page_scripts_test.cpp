#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "contract/page_contract.h"
#include "contract/page_scripts.h"
#include "automation/screenshot_tour.h"
#include "test_support.h"

namespace qprism {
namespace {

using testing::readText;

const std::string sourceDir = QPRISM_SOURCE_DIR;
const std::string goldenPath = sourceDir + "/tests/unit/golden/page-scripts.txt";

// Every text the page is sent, each under a heading, in the order the runs send them.
std::string allScripts() {
    std::string out;
    const auto add = [&out](const std::string& name, const std::string& text) {
        out += "### " + name + "\n" + text + "\n";
    };
    add("untilWired", scripts::untilWired);
    add("showNotice", scripts::showNotice("A 'quoted' \\ text\non two lines"));
    add("startScript", scripts::startScript);
    add("readScript", scripts::readScript);
    for (const auto& scene : tourScenes()) add(scene.fileName, scene.script);
    add("storageRead", scripts::storageRead);
    add("storageWrite", scripts::storageWrite("mark", "[[\"k\", \"v\"]]"));
    add("editUndo", contract::editScript(contract::EditAction::undo));
    add("editRedo", contract::editScript(contract::EditAction::redo));
    add("storeInUse", contract::storeInUseScript());
    return out;
}

// The first line where two texts differ, for a message a person can act on.
std::string firstDifference(const std::string& expected, const std::string& actual) {
    std::istringstream a(expected), b(actual);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, la));
        const bool moreB = static_cast<bool>(std::getline(b, lb));
        if (!moreA && !moreB) return "the same lines; the file's last line feed differs";
        if (!moreA || !moreB || la != lb)
            return "line " + std::to_string(line) + ":\n  expected: " + (moreA ? la : "(end)") +
                   "\n  actual:   " + (moreB ? lb : "(end)");
    }
}

TEST(PageScripts, TextsMatchTheGoldenFile) {
    // An intended change to a script: QPRISM_UPDATE_GOLDEN=1 writes the file anew; review its diff.
    const std::string actual = allScripts();
    if (std::getenv("QPRISM_UPDATE_GOLDEN")) testing::writeText(goldenPath, actual);
    const std::string expected = readText(goldenPath);
    ASSERT_FALSE(expected.empty()) << "cannot read " << goldenPath;
    EXPECT_TRUE(expected == actual) << firstDifference(expected, actual);
    // Sent as they stand: a script that ended in a line feed would end the caller's expression early.
    for (const auto* text : {&scripts::untilWired, &scripts::startScript, &scripts::readScript, &scripts::paintPiece,
                             &scripts::solveOpener, &scripts::bigPuzzleOpener, &scripts::stagePickerFirstHalf,
                             &scripts::stagePickerSecondHalf, &scripts::stepWalk, &scripts::timerPiece,
                             &scripts::practicePiece}) {
        EXPECT_NE(text->back(), '\n') << text->substr(0, 50);
    }
}

// Every match of the pattern's first group in the text.
std::set<std::string> matches(const std::string& text, const std::string& pattern, const std::string& prefix = "") {
    std::set<std::string> out;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        out.insert(prefix + (*it)[1].str());
    return out;
}

// web/shell-contract.js lists the ids, classes, texts and names the scripts may rely on (the page
// test checks the page has them): each one the scripts or the Edit menu use must be listed there.
TEST(PageScripts, UseOnlyWhatThePageListsForTheShell) {
    const std::string contract = readText(sourceDir + "/web/shell-contract.js");
    ASSERT_FALSE(contract.empty());
    const auto listedSelectors = matches(contract, R"(\{ selector: '([^']+)', state:)");
    const auto listedTexts = matches(contract, R"(, text: '([^']+)')");
    const auto constant = [&contract](const std::string& name) {
        const auto found = matches(contract, "export const " + name + " = '([^']+)';");
        return found.size() == 1 ? *found.begin() : std::string();
    };
    ASSERT_GT(listedSelectors.size(), 10u);

    const std::string sent = allScripts();
    std::set<std::string> used = matches(sent, R"(getElementById\('([^']+)'\))", "#");
    for (const auto& s : matches(sent, R"(querySelector(?:All)?\('([^']+)'\))")) used.insert(s);
    EXPECT_GT(used.size(), 15u);
    for (const auto& s : used) EXPECT_TRUE(listedSelectors.count(s)) << s << " is used by the scripts but not listed";

    for (const auto& t : matches(sent, R"(includes\('([^']+)'\))"))
        EXPECT_TRUE(listedTexts.count(t)) << "'" << t << "' is looked for by the scripts but not listed";
    for (const auto& c : matches(sent, R"(classList\.contains\('([^']+)'\))"))
        EXPECT_EQ(c, constant("WHOLE_STEP_CLASS"));

    // Both sides name the same names, and the scripts use no other on globalThis.
    const std::pair<std::string_view, const char*> shared[] = {
        {contract::kEditHook, "EDIT_HOOK"},
        {contract::kWiredFlag, "WIRED_FLAG"},
        {contract::kSaveTextHandler, "SAVE_TEXT_HANDLER"},
        {contract::kBackupHandler, "BACKUP_HANDLER"},
        {contract::kStoreInUseFlag, "STORE_IN_USE_FLAG"},
        {contract::kNoticeHook, "NOTICE_HOOK"},
        {contract::kCaptureHandler, "CAPTURE_HANDLER"},
        {contract::kBluetoothHandler, "BLUETOOTH_HANDLER"},
        {contract::kBluetoothEvents, "BLUETOOTH_EVENTS"},
    };
    std::set<std::string> names;
    for (const auto& [name, listed] : shared) {
        EXPECT_EQ(std::string(name), constant(listed)) << listed;
        names.insert(std::string(name));
    }
    for (const auto& name : matches(sent, R"(globalThis\.(\w+))"))
        EXPECT_TRUE(names.count(name)) << name << " is used by the scripts but not listed";
}

// Whatever a spliced value holds, the script it makes is one string literal: nothing in it can end
// the literal, the line or an inline script element.
TEST(PageContract, ScriptStringKeepsAnyValueOneLiteral) {
    struct Case {
        const char* what;
        std::string value;
        std::string expected;  // the literal
    };
    const std::vector<Case> cases = {
        {"plain", "q-prism.movedFromFileOrigin", "'q-prism.movedFromFileOrigin'"},
        {"quote and backslash", "it's \\ here", "'it\\'s \\\\ here'"},
        {"line ends and NUL", std::string("a\nb\r\0c", 6), "'a\\u000ab\\u000d\\u0000c'"},
        {"separators of lines", "x\u2028y\u2029", "'x\\u2028y\\u2029'"},
        {"end of a script element", "</script>", "'\\u003c/script>'"},
        {"not UTF-8", "\xff\xc3", "'\\u00ff\\u00c3'"},
        {"astral", "\xf0\x9f\x98\x80", "'\xf0\x9f\x98\x80'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(contract::scriptString(c.value), c.expected);
    }
}

}  // namespace
}  // namespace qprism
