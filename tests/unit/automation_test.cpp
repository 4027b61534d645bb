#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "automation/page_picture.h"
#include "contract/page_scripts.h"
#include "automation/screenshot_tour.h"
#include "automation/self_test_mode.h"
#include "fake/fake_platform.h"
#include "test_support.h"

namespace qprism {
namespace {

using namespace std::chrono_literals;
using testing::readText;
using testing::TempFolder;
using testing::writeText;

TEST(SelfTestVerdict, Rules) {
    const auto good = ScriptValue::ofText("12 moves in 4 stages");
    struct Case {
        const char* name;
        ScriptValue summary;
        std::string state;
        bool progressOk, coloursOk, summaryOk;
    };
    const std::vector<Case> cases = {
        {"all good", good, R"({"card":"x","progress":"40%","cubeColors":6})", true, true, true},
        {"progress empty", good, R"({"progress":"","cubeColors":6})", false, true, true},
        {"progress 0%", good, R"({"progress":"0%","cubeColors":6})", false, true, true},
        {"progress 1%", good, R"({"progress":"1%","cubeColors":6})", true, true, true},
        {"progress 0.0% is not 0%", good, R"({"progress":"0.0%","cubeColors":6})", true, true, true},
        {"progress not text", good, R"({"progress":50,"cubeColors":6})", false, true, true},
        {"progress absent", good, R"({"cubeColors":6})", false, true, true},
        {"colours 3", good, R"({"progress":"5%","cubeColors":3})", true, false, true},
        {"colours 4", good, R"({"progress":"5%","cubeColors":4})", true, true, true},
        {"colours 4.0 is a whole number", good, R"({"progress":"5%","cubeColors":4.0})", true, true, true},
        {"colours 4.5 is not", good, R"({"progress":"5%","cubeColors":4.5})", true, false, true},
        {"colours as text", good, R"({"progress":"5%","cubeColors":"9"})", true, false, true},
        {"colours true", good, R"({"progress":"5%","cubeColors":true})", true, false, true},
        {"colours absent", good, R"({"progress":"5%"})", true, false, true},
        {"summary absent", ScriptValue::absent(), R"({"progress":"5%","cubeColors":6})", true, true, false},
        {"summary without the word", ScriptValue::ofText("12 moves"), R"({"progress":"5%","cubeColors":6})", true,
         true, false},
        {"summary with Stages only", ScriptValue::ofText("12 moves in 4 Stages"),
         R"({"progress":"5%","cubeColors":6})", true, true, false},
        {"summary not text", ScriptValue::ofOther("stages"), R"({"progress":"5%","cubeColors":6})", true, true, false},
        {"state an array", good, "[]", false, false, true},
        {"state not JSON", good, "not json", false, false, true},
        {"state empty", good, "", false, false, true},
        {"state with a NUL inside", good, std::string(R"({"progress":"5%","cubeColors":6})") + '\0' + "x", false,
         false, true},
        {"duplicate key: the last wins", good, R"({"progress":"0%","progress":"5%","cubeColors":6})", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto verdict = judgeSelfTest(c.summary, c.state);
        EXPECT_EQ(verdict.progressOk, c.progressOk);
        EXPECT_EQ(verdict.coloursOk, c.coloursOk);
        EXPECT_EQ(verdict.summaryOk, c.summaryOk);
        EXPECT_EQ(verdict.pass(), c.progressOk && c.coloursOk && c.summaryOk);
    }
}

TEST(SelfTestVerdict, LineRendering) {
    EXPECT_EQ(selfTestLine(true, ScriptValue::ofText("3 moves in 2 stages"), "{}"),
              "PASS summary=3 moves in 2 stages state={}");
    EXPECT_EQ(selfTestLine(false, ScriptValue::absent(), "[]"), "FAIL summary=nil state=[]");
    EXPECT_EQ(selfTestLine(false, ScriptValue::ofOther("42"), ""), "FAIL summary=42 state=");
    EXPECT_EQ(selfTestLine(false, ScriptValue::ofText(""), "x"), "FAIL summary= state=x");
    EXPECT_EQ(selfTestLine(true, ScriptValue::ofText("a\nb stages"), "s"), "PASS summary=a\nb stages state=s");
}

struct AutomationHarness {
    fake::FakeWebView web;
    fake::FakeMainLoop loop;
    fake::FakeProcess process;
    Watchdog watchdog{loop, process};
    AutomationContext context() { return {web, loop, process, watchdog}; }
};

TEST(SelfTest, PassingRunTimelineAndPicture) {
    TempFolder folder;
    AutomationHarness h;
    const auto picture = folder / "out.png";
    writeText(picture, "old contents");
    runSelfTest(h.context(), picture.string());
    ASSERT_EQ(h.web.evaluations.size(), 1u);
    EXPECT_EQ(h.web.evaluations[0].script, scripts::startScript);
    h.web.answerEvaluation(ScriptValue::ofText("9 moves in 3 stages"));

    // The read script waits 4.0 s, not a moment less.
    h.loop.advance(3999ms);
    EXPECT_EQ(h.web.evaluations.size(), 1u);
    h.loop.advance(1ms);
    ASSERT_EQ(h.web.evaluations.size(), 2u);
    EXPECT_EQ(h.web.evaluations[1].script, scripts::readScript);

    const std::string state = R"({"card":"R U R'","progress":"25%","cubeColors":6})";
    h.web.answerEvaluation(ScriptValue::ofText(state));
    ASSERT_EQ(h.web.snapshots.size(), 1u);
    EXPECT_FALSE(h.process.ended()) << "the verdict waits for the picture";
    h.web.answerSnapshot(PngBytes{0x89, 'P', 'N', 'G'});
    EXPECT_EQ(readText(picture), "\x89PNG");
    EXPECT_EQ(h.process.standardOutput, "PASS summary=9 moves in 3 stages state=" + state + "\n");
    EXPECT_EQ(h.process.status, 0);
}

TEST(SelfTest, FailuresEndTheRun) {
    TempFolder folder;
    const auto picture = (folder / "out.png").string();
    {
        SCOPED_TRACE("start script fails");
        AutomationHarness h;
        runSelfTest(h.context(), picture);
        h.web.answerEvaluation(ScriptError{"TypeError: null is not an object"});
        EXPECT_EQ(h.process.standardOutput, "FAIL start: TypeError: null is not an object\n");
        EXPECT_EQ(h.process.status, 1);
        h.loop.advance(1h);
        EXPECT_EQ(h.web.evaluations.size(), 1u);
        EXPECT_EQ(h.process.finishes, 1);
    }
    {
        SCOPED_TRACE("read script fails");
        AutomationHarness h;
        runSelfTest(h.context(), picture);
        h.web.answerEvaluation(ScriptValue::ofText("stages"));
        h.loop.advance(4s);
        h.web.answerEvaluation(ScriptError{"boom"});
        EXPECT_EQ(h.process.standardOutput, "FAIL read: boom\n");
        EXPECT_EQ(h.process.status, 1);
        EXPECT_TRUE(h.web.snapshots.empty());
    }
    {
        SCOPED_TRACE("read result is not text, no summary");
        AutomationHarness h;
        runSelfTest(h.context(), picture);
        h.web.answerEvaluation(ScriptValue::absent());
        h.loop.advance(4s);
        h.web.answerEvaluation(ScriptValue::ofOther("42"));
        h.web.answerSnapshot(PngBytes{1});
        EXPECT_EQ(h.process.standardOutput, "FAIL summary=nil state=\n");
        EXPECT_EQ(h.process.status, 1);
    }
}

TEST(SelfTest, PictureThatIsNotWrittenFailsTheRun) {
    TempFolder folder;
    const std::vector<std::pair<std::filesystem::path, std::optional<PngBytes>>> cases = {
        {folder / "missing" / "out.png", PngBytes{1}},
        {folder.path(), PngBytes{1}},
        {folder / "out.png", std::nullopt},
    };
    for (const auto& [path, png] : cases) {
        SCOPED_TRACE(path.string());
        AutomationHarness h;
        runSelfTest(h.context(), path.string());
        h.web.answerEvaluation(ScriptValue::ofText("9 moves in 3 stages"));
        h.loop.advance(4s);
        h.web.answerEvaluation(ScriptValue::ofText(R"({"progress":"25%","cubeColors":6})"));
        h.web.answerSnapshot(png);
        EXPECT_EQ(h.process.standardOutput.substr(0, 14), "FAIL picture: ");
        EXPECT_EQ(std::count(h.process.standardOutput.begin(), h.process.standardOutput.end(), '\n'), 1);
        EXPECT_EQ(h.process.status, 1);
    }
}

TEST(SelfTest, EveryWaitIsBounded) {
    struct Case {
        const char* name;
        int answered;  // requests answered before the page goes silent
        std::string line;
    };
    const std::vector<Case> cases = {
        {"start script never answers", 0, "FAIL start: no answer from the page within 30 s\n"},
        {"read script never answers", 1, "FAIL read: no answer from the page within 30 s\n"},
        {"snapshot never comes", 2, "FAIL picture: no snapshot from the web view within 30 s\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        AutomationHarness h;
        runSelfTest(h.context(), (folder / "out.png").string());
        if (c.answered >= 1) {
            h.web.answerEvaluation(ScriptValue::ofText("stages"));
            h.loop.advance(4s);
        }
        if (c.answered >= 2) h.web.answerEvaluation(ScriptValue::ofText("{}"));
        h.loop.advance(29s);
        EXPECT_FALSE(h.process.ended());
        h.loop.advance(1s);
        EXPECT_EQ(h.process.standardOutput, c.line);
        EXPECT_EQ(h.process.status, 1);
    }
}

TEST(PagePicture, Outcomes) {
    TempFolder folder;
    std::filesystem::create_directories(folder / "a-folder");
    writeText(folder / "existing.png", "old");
    writeText(folder / "precious.txt", "precious");
    std::filesystem::create_symlink(folder / "precious.txt", folder / "link.png");
    struct Case {
        const char* name;
        std::filesystem::path path;
        std::optional<PngBytes> png;
        std::optional<std::string> failure;  // its beginning
        std::optional<std::string> fileAfter;
    };
    const PngBytes bytes{1, 2, 3};
    const std::string picture("\x01\x02\x03");
    const std::vector<Case> cases = {
        {"new file", folder / "new.png", bytes, std::nullopt, picture},
        {"existing file replaced", folder / "existing.png", bytes, std::nullopt, picture},
        {"folder missing", folder / "missing" / "x.png", bytes, "cannot create a file in the folder: No such file",
         std::nullopt},
        {"path names a folder", folder / "a-folder", bytes, "the path names a folder", std::nullopt},
        {"path ends in a slash", folder / "a-folder" / "", bytes, "the path names a folder", std::nullopt},
        {"empty path", "", bytes, "the path is empty", std::nullopt},
        {"a device", "/dev/full", bytes, "the path names no regular file", std::nullopt},
        {"no image: existing file untouched", folder / "existing.png", std::nullopt, "no picture", picture},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake::FakeWebView web;
        fake::FakeProcess process;
        std::optional<std::optional<std::string>> outcome;
        savePicture(web, process, c.path, [&](std::optional<std::string> failure) { outcome = std::move(failure); });
        EXPECT_FALSE(outcome) << "nothing happens before the snapshot arrives";
        web.answerSnapshot(c.png);
        ASSERT_TRUE(outcome);
        if (c.failure) {
            ASSERT_TRUE(*outcome);
            EXPECT_EQ(outcome->value().substr(0, c.failure->size()), *c.failure);
        } else {
            EXPECT_EQ(*outcome, std::nullopt);
        }
        if (!c.failure) {
            // The watchdog is told of the file beside the target while it exists, and then not.
            ASSERT_EQ(process.temporaryNotes.size(), 2u);
            const std::filesystem::path noted = process.temporaryNotes[0];
            EXPECT_EQ(noted.parent_path(), c.path.parent_path());
            EXPECT_TRUE(noted.filename().string().starts_with("." + c.path.filename().string() + "."));
            EXPECT_FALSE(std::filesystem::exists(noted));
            EXPECT_EQ(process.temporaryNotes[1], "");
        }
        if (c.fileAfter) {
            EXPECT_EQ(readText(c.path), *c.fileAfter);
        } else if (!c.path.empty() && c.path != "/dev/full") {
            EXPECT_FALSE(std::filesystem::is_regular_file(c.path));
        }
    }
    {
        SCOPED_TRACE("a symlink at the target is replaced, not written through");
        fake::FakeWebView web;
        fake::FakeProcess process;
        std::optional<std::string> failure{"not called"};
        savePicture(web, process, folder / "link.png", [&](std::optional<std::string> f) { failure = std::move(f); });
        web.answerSnapshot(bytes);
        EXPECT_EQ(failure, std::nullopt);
        EXPECT_FALSE(std::filesystem::is_symlink(folder / "link.png"));
        EXPECT_EQ(readText(folder / "link.png"), picture);
        EXPECT_EQ(readText(folder / "precious.txt"), "precious");
    }
    // Nothing but the pictures and the fixtures is left in the folder: no temporary file.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a-folder", "existing.png", "link.png", "new.png", "precious.txt"}));
}

TEST(PagePicture, OneLine) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"pics", "pics"},
        {"two\nlines", "two\\nlines"},
        {"a\rb\tc", "a\\rb\\tc"},
        {std::string("nul\0bell\x07" "del\x7f", 13), "nul\\x00bell\\x07del\\x7f"},
        {"back\\slash é", "back\\slash é"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(oneLine(in), out);
}

// Plays the tour; `failAt` names a scene whose script fails, `noPictureAt` one whose snapshot
// gives nothing.
void playTour(AutomationHarness& h, const std::string& folder, std::optional<std::size_t> failAt,
              std::optional<std::size_t> noPictureAt) {
    takeShots(h.context(), folder);
    for (std::size_t i = 0; i < 5 && !h.process.ended(); ++i) {
        ASSERT_EQ(h.web.asyncCalls.size(), i + 1);
        if (failAt == i) {
            h.web.answerAsyncCall(ScriptError{"Error: no Full solve"});
            break;
        }
        h.web.answerAsyncCall();
        h.loop.advance(399ms);
        EXPECT_EQ(h.web.snapshots.size(), i) << "the picture waits 0.4 s";
        h.loop.advance(1ms);
        ASSERT_EQ(h.web.snapshots.size(), i + 1);
        h.web.answerSnapshot(noPictureAt == i ? std::nullopt : std::optional<PngBytes>(PngBytes{7}));
    }
}

TEST(ScreenshotTour, AllScenes) {
    TempFolder root;
    const auto folder = (root / "deep" / "pics").string();
    AutomationHarness h;
    playTour(h, folder, std::nullopt, std::nullopt);
    EXPECT_EQ(h.process.standardOutput, "Wrote 5 pictures to " + folder + "\n");
    EXPECT_EQ(h.process.status, 0);
    for (const char* name : {"01-paint.png", "02-solve.png", "03-big.png", "05-timer.png", "04-practice.png"})
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder) / name)) << name;
    const auto scenes = tourScenes();
    for (std::size_t i = 0; i < scenes.size(); ++i) EXPECT_EQ(h.web.asyncCalls[i].body, scenes[i].script);
}

TEST(ScreenshotTour, FailuresStopTheTour) {
    {
        SCOPED_TRACE("the timer scene's script fails");
        TempFolder root;
        AutomationHarness h;
        playTour(h, (root / "pics").string(), 3, std::nullopt);
        EXPECT_EQ(h.process.standardOutput, "FAIL 05-timer.png: Error: no Full solve\n");
        EXPECT_EQ(h.process.status, 1);
        for (const char* name : {"01-paint.png", "02-solve.png", "03-big.png"})
            EXPECT_TRUE(std::filesystem::exists(root / "pics" / name)) << name;
        EXPECT_FALSE(std::filesystem::exists(root / "pics" / "04-practice.png"));
        EXPECT_FALSE(std::filesystem::exists(root / "pics" / "05-timer.png"));
        EXPECT_EQ(h.web.asyncCalls.size(), 4u);
    }
    {
        SCOPED_TRACE("a snapshot gives no picture");
        TempFolder root;
        AutomationHarness h;
        playTour(h, (root / "pics").string(), std::nullopt, 1);
        EXPECT_EQ(h.process.standardOutput, "FAIL 02-solve.png: no picture\n");
        EXPECT_EQ(h.process.status, 1);
        EXPECT_EQ(h.web.asyncCalls.size(), 2u);
    }
    {
        SCOPED_TRACE("a scene that never settles");
        TempFolder root;
        AutomationHarness h;
        takeShots(h.context(), (root / "pics").string());
        h.loop.advance(AutomationBounds::scene);
        EXPECT_EQ(h.process.standardOutput, "FAIL 01-paint.png: the scene did not finish within 120 s\n");
        EXPECT_EQ(h.process.status, 1);
    }
}

TEST(ScreenshotTour, UnusableFolderOrPictureFailsItsScene) {
    {
        SCOPED_TRACE("a folder under a file cannot be made: the first scene fails before it runs");
        TempFolder root;
        writeText(root / "a-file", "x");
        AutomationHarness h;
        takeShots(h.context(), (root / "a-file" / "pics").string());
        EXPECT_EQ(h.process.standardOutput.substr(0, 40), "FAIL 01-paint.png: cannot make the folde");
        EXPECT_EQ(h.process.status, 1);
        EXPECT_TRUE(h.web.asyncCalls.empty());
    }
    {
        SCOPED_TRACE("the folder is a file");
        TempFolder root;
        writeText(root / "a-file", "x");
        AutomationHarness h;
        takeShots(h.context(), (root / "a-file").string());
        EXPECT_EQ(h.process.standardOutput.substr(0, 19), "FAIL 01-paint.png: ");
        EXPECT_EQ(h.process.status, 1);
        EXPECT_EQ(readText(root / "a-file"), "x");
    }
    {
        SCOPED_TRACE("a picture that cannot be written stops the tour at its scene; earlier ones stay");
        TempFolder root;
        const auto folder = root / "pics";
        std::filesystem::create_directories(folder / "03-big.png");  // a folder where the picture goes
        AutomationHarness h;
        playTour(h, folder.string(), std::nullopt, std::nullopt);
        EXPECT_EQ(h.process.standardOutput, "FAIL 03-big.png: the path names a folder\n");
        EXPECT_EQ(h.process.status, 1);
        EXPECT_EQ(h.web.asyncCalls.size(), 3u);
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / "02-solve.png"));
    }
    {
        SCOPED_TRACE("a folder name with a line feed is printed on one line");
        TempFolder root;
        const auto folder = (root / "two\nlines").string();
        AutomationHarness h;
        playTour(h, folder, std::nullopt, std::nullopt);
        EXPECT_EQ(h.process.standardOutput, "Wrote 5 pictures to " + oneLine(folder) + "\n");
        EXPECT_EQ(std::count(h.process.standardOutput.begin(), h.process.standardOutput.end(), '\n'), 1);
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder) / "04-practice.png"));
    }
}

}  // namespace
}  // namespace qprism
