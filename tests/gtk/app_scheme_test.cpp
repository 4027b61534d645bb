// What the scheme handler opens: it runs on the window's main thread, so nothing it opens may wait.
#include "platform/gtk/app_scheme.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "test_support.h"

namespace qprism::gtk {
namespace {

TEST(AppScheme, OpensRegularFilesOnlyAndNeverWaits) {
    testing::TempFolder folder;
    testing::writeText(folder / "main.js", "export {};\n");
    ASSERT_EQ(::mkfifo((folder / "swapped.js").c_str(), 0600), 0);
    std::filesystem::create_directory(folder / "a-folder");
    struct Case {
        const char* what;
        std::filesystem::path file;
        bool opens;
    };
    const Case cases[] = {
        {"a regular file", folder / "main.js", true},
        // A FIFO with no writer: a blocking open would wait for ever.
        {"a FIFO put where a file was", folder / "swapped.js", false},
        {"a folder", folder / "a-folder", false},
        {"a device", "/dev/zero", false},
        {"nothing there", folder / "missing.js", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto opening = std::async(std::launch::async, [file = c.file] { return openRegularFile(file); });
        ASSERT_EQ(opening.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "the open waited";
        const auto opened = opening.get();
        EXPECT_EQ(std::holds_alternative<OpenedFile>(opened), c.opens);
        if (const auto* file = std::get_if<OpenedFile>(&opened)) {
            EXPECT_EQ(file->size, 11);
            ::close(file->fd);
        }
    }
}

}  // namespace
}  // namespace qprism::gtk
