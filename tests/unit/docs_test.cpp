#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "../fake/fake_platform.h"
#include "../fake/fake_text_normalizer.h"
#include "help/docs.h"
#include "help/help.h"

namespace qprism {
namespace {

namespace fs = std::filesystem;

class DocsTest : public ::testing::Test {
protected:
    DocsTest() {
        root = fs::temp_directory_path() / ("qprism-docs-" + std::to_string(std::random_device()()));
        fs::create_directories(root);
        bundle.resources = root;
    }
    ~DocsTest() override {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // Entries of the Docs folder; a name ending in "/" becomes a folder.
    void makeDocs(const std::vector<std::string>& names) {
        fs::remove_all(root / "Docs");
        fs::create_directories(root / "Docs");
        for (const std::string& name : names) {
            if (name.ends_with('/'))
                fs::create_directories(root / "Docs" / name.substr(0, name.size() - 1));
            else
                std::ofstream(root / "Docs" / name) << "x";
        }
    }

    fs::path root;
    fake::FakeBundle bundle;
    fake::FakeTextNormalizer text;
};

TEST_F(DocsTest, FolderIsDocsInTheResources) {
    EXPECT_EQ(Docs::folder(bundle), root / "Docs");
    bundle.resources.reset();
    EXPECT_EQ(Docs::folder(bundle), std::nullopt);
}

TEST_F(DocsTest, FindTakesTheFirstMatchInCodePointOrder) {
    struct Case {
        const char* what;
        std::vector<std::string> entries;
        const char* suffix;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"A before B", {"B Manual.html", "A Manual.html"}, "Manual.html", "A Manual.html"},
        {"Z before a", {"a Manual.html", "Z Manual.html"}, "Manual.html", "Z Manual.html"},
        {"hidden first", {"0 Manual.html", ".hidden Manual.html", "Manual.html"}, "Manual.html", ".hidden Manual.html"},
        {"shorter name first", {"Manual.html.Manual.html", "Manual.html"}, "Manual.html", "Manual.html"},
        {"exact name", {"Manual.html", "readme.txt"}, "Manual.html", "Manual.html"},
        {"case differs", {"manual.html", "Manual.HTML", "MANUAL.html"}, "Manual.html", std::nullopt},
        {"one letter short", {"Manual.htm", "anual.html", "Manual.html~"}, "Manual.html", std::nullopt},
        {"sub-folder matches", {"A Manual.html/", "B Manual.html"}, "Manual.html", "A Manual.html"},
        {"the other document", {"My AI Guide.md", "Q-Prism Manual.html"}, "AI Guide.md", "My AI Guide.md"},
        // Sorted by the composed form: é (C3 A9) comes after f, though its decomposed spelling
        // (e, CC 81) would come before.
        {"decomposed name sorts composed", {"Cafe\xCC\x81 Manual.html", "Caff Manual.html"}, "Manual.html",
         "Caff Manual.html"},
        {"decomposed name matches a composed suffix", {"Caf\xC3\xA9.md", "Cafe\xCC\x81.md"}, "Caf\xC3\xA9.md",
         std::nullopt /* either spelling; checked below */},
        {"non-UTF-8 name found by its bytes", {"\xFF Manual.html"}, "Manual.html", "\xFF Manual.html"},
        {"non-UTF-8 name sorts by its bytes", {"a Manual.html", "Z\xFF Manual.html"}, "Manual.html",
         "Z\xFF Manual.html"},
        {"non-UTF-8 ending does not match", {"Manual.htm\xFF", "Manual.html\xC3"}, "Manual.html", std::nullopt},
        {"empty folder", {}, "Manual.html", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeDocs(c.entries);
        const auto found = Docs::find(bundle, text, c.suffix);
        if (std::string(c.what) == "decomposed name matches a composed suffix") {
            ASSERT_TRUE(found);
            EXPECT_EQ(found->parent_path(), root / "Docs");
            continue;
        }
        if (c.expected)
            EXPECT_EQ(found, root / "Docs" / *c.expected);
        else
            EXPECT_EQ(found, std::nullopt);
    }
}

TEST_F(DocsTest, NothingWithoutAListableFolder) {
    // No Docs folder at all.
    EXPECT_EQ(Docs::find(bundle, text, "Manual.html"), std::nullopt);
    // A plain file in its place.
    std::ofstream(root / "Docs") << "x";
    EXPECT_EQ(Docs::find(bundle, text, "Manual.html"), std::nullopt);
    // No resources folder.
    bundle.resources.reset();
    EXPECT_EQ(Docs::find(bundle, text, "Manual.html"), std::nullopt);
}

TEST_F(DocsTest, NoDescentIntoSubFolders) {
    makeDocs({"inner/"});
    std::ofstream(root / "Docs" / "inner" / "Manual.html") << "x";
    EXPECT_EQ(Docs::find(bundle, text, "Manual.html"), std::nullopt);
}

class DocsCommandsTest : public DocsTest {
protected:
    void openManual() { qprism::openManual(bundle, text, desktop); }
    void revealAIGuide() { qprism::revealAIGuide(bundle, text, desktop); }

    fake::FakeDesktop desktop;
};

TEST_F(DocsCommandsTest, ManualOpensAndGuideIsShownSelected) {
    makeDocs({"Q-Prism Manual.html", "My AI Guide.md"});
    openManual();
    revealAIGuide();
    EXPECT_EQ(desktop.opened, std::vector<std::string>{"file://" + root.string() + "/Docs/Q-Prism%20Manual.html"});
    EXPECT_EQ(desktop.shown, std::vector<fs::path>{root / "Docs" / "My AI Guide.md"});
}

TEST_F(DocsCommandsTest, MissingDocumentsDoNothing) {
    makeDocs({"Q-Prism Manual.html", "My AI Guide.md"});
    fs::remove_all(root / "Docs");
    openManual();
    revealAIGuide();
    bundle.resources.reset();
    openManual();
    revealAIGuide();
    EXPECT_TRUE(desktop.opened.empty());
    EXPECT_TRUE(desktop.shown.empty());
}

TEST(Addresses, FileUriPercentEncodesEveryOtherByte) {
    EXPECT_EQ(fileUri("/opt/q-prism/share/Docs/My AI Guide.md"), "file:///opt/q-prism/share/Docs/My%20AI%20Guide.md");
    EXPECT_EQ(fileUri("/d/Caf\xC3\xA9 #1?%.html"), "file:///d/Caf%C3%A9%20%231%3F%25.html");
    EXPECT_EQ(fileUri("/d/\xFF~_-.x"), "file:///d/%FF~_-.x");
}

}  // namespace
}  // namespace qprism
