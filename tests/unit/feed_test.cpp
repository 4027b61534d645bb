#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "updates/addresses.h"
#include "updates/feed.h"

namespace qprism {
namespace {

const std::string kPage = "https://example.com/apps/q-prism/";

// "https://example.com/" and a path of "a" up to `length` bytes in all.
std::string longAddress(std::size_t length) {
    const std::string head = "https://example.com/";
    return head + std::string(length - head.size(), 'a');
}

TEST(Feed, ReadsOnlyObjectsOfStrings) {
    struct Case {
        const char* what;
        std::optional<std::string> body;
        FeedReading expected;
    };
    using namespace std::string_literals;
    const std::vector<Case> cases = {
        {"usable", R"({"version":"2.1","url":"https://example.com/get"})", {"2.1", "https://example.com/get"}},
        {"no url", R"({"version":"2.1"})", {"2.1", kPage}},
        {"extra string key", R"({"version":"2.1","notes":"faster"})", {"2.1", kPage}},
        {"version kept as it stands", R"({"version":" v2 beta "})", {" v2 beta ", kPage}},
        {"escapes decoded", R"({"version":"2\u002e1"})", {"2.1", kPage}},
        {"duplicate key: the last one", R"({"version":"1","version":"2"})", {"2", kPage}},
        {"BOM skipped", "\xEF\xBB\xBF{\"version\":\"2\"}", {"2", kPage}},
        {"white space around", " \n{\"version\":\"2\"}\n ", {"2", kPage}},
        {"a number beside", R"({"version":"2.1","url":"https://example.com/get","size":12})", {std::nullopt, kPage}},
        {"version a number", R"({"version":2})", {std::nullopt, kPage}},
        {"url null", R"({"version":"2","url":null})", {std::nullopt, kPage}},
        {"nested object", R"({"version":"2","extra":{}})", {std::nullopt, kPage}},
        {"boolean", R"({"version":"2","beta":false})", {std::nullopt, kPage}},
        {"top-level array", R"([{"version":"2"}])", {std::nullopt, kPage}},
        {"top-level string", R"("2.0")", {std::nullopt, kPage}},
        {"top-level number", "3", {std::nullopt, kPage}},
        {"empty object", "{}", {std::nullopt, kPage}},
        {"no version", R"({"url":"https://example.com/get"})", {std::nullopt, kPage}},
        {"version in other case", R"({"Version":"2"})", {std::nullopt, kPage}},
        {"no body", std::nullopt, {std::nullopt, kPage}},
        {"empty body", "", {std::nullopt, kPage}},
        {"HTML error page", "<html>502</html>", {std::nullopt, kPage}},
        {"trailing garbage", R"({"version":"2"} x)", {std::nullopt, kPage}},
        {"trailing comma", R"({"version":"2",})", {std::nullopt, kPage}},
        {"comment", "{\"version\":\"2\" /* c */}", {std::nullopt, kPage}},
        {"invalid UTF-8", "{\"version\":\"2\xFF\"}", {std::nullopt, kPage}},
        {"overlong UTF-8", "{\"version\":\"\xC0\xAE\"}", {std::nullopt, kPage}},
        {"lone surrogate escape", R"({"version":"\ud800"})", {std::nullopt, kPage}},
        {"embedded NUL", "{\"version\":\"2\"}\0{\"x\":1}"s, {std::nullopt, kPage}},
        {"trailing NUL", "{\"version\":\"2\"}\0"s, {std::nullopt, kPage}},
        {"UTF-16", "{\0\"\0v\0\"\0:\0\"\0002\0\"\0}\0"s, {std::nullopt, kPage}},
        // Addresses: only well-formed web addresses; anything else leads to the product page.
        {"http url", R"({"version":"2","url":"http://example.com/x"})", {"2", "http://example.com/x"}},
        {"upper-case scheme", R"({"version":"2","url":"HTTPS://example.com/"})", {"2", "HTTPS://example.com/"}},
        {"file url", R"({"version":"2","url":"file:///etc/passwd"})", {"2", kPage}},
        {"javascript url", R"j({"version":"2","url":"javascript:alert(1)"})j", {"2", kPage}},
        {"custom scheme", R"({"version":"2","url":"smb://host/share"})", {"2", kPage}},
        {"relative", R"({"version":"2","url":"/downloads/q-prism"})", {"2", kPage}},
        {"empty url", R"({"version":"2","url":""})", {"2", kPage}},
        {"space inside", R"({"version":"2","url":"https://example.com/a b"})", {"2", kPage}},
        {"leading space", R"({"version":"2","url":" https://example.com/"})", {"2", kPage}},
        {"control character", R"({"version":"2","url":"https://example.com/\n"})", {"2", kPage}},
        {"NUL escape", R"({"version":"2","url":"https://example.com/\u0000x"})", {"2", kPage}},
        // Download addresses that could mislead the user or the opener fall back to the product page.
        {"user and password", R"({"version":"2","url":"https://user:secret@evil.example/dl"})", {"2", kPage}},
        {"host-looking user", R"({"version":"2","url":"https://127.0.0.1:49823@evil.example/dl"})", {"2", kPage}},
        {"empty user", R"({"version":"2","url":"https://@example.com/dl"})", {"2", kPage}},
        {"port too large", R"({"version":"2","url":"https://example.com:99999999999/dl"})", {"2", kPage}},
        {"port 65536", R"({"version":"2","url":"https://example.com:65536/dl"})", {"2", kPage}},
        {"port 0", R"({"version":"2","url":"https://example.com:0/dl"})", {"2", kPage}},
        {"empty port", R"({"version":"2","url":"https://example.com:/dl"})", {"2", kPage}},
        {"port 65535", R"({"version":"2","url":"https://example.com:65535/dl"})", {"2", "https://example.com:65535/dl"}},
        {"IPv6 and port", R"({"version":"2","url":"https://[::1]:8443/dl"})", {"2", "https://[::1]:8443/dl"}},
        {"IPv-future host", R"({"version":"2","url":"https://[v1.fe]/dl"})", {"2", kPage}},
        {"percent-encoded host", R"({"version":"2","url":"https://ex%61mple.com/dl"})", {"2", kPage}},
        {"at sign in the path", R"({"version":"2","url":"https://example.com/@team/dl"})", {"2", "https://example.com/@team/dl"}},
        {"2,048 bytes", R"({"version":"2","url":")" + longAddress(2048) + "\"}", {"2", longAddress(2048)}},
        {"2,049 bytes", R"({"version":"2","url":")" + longAddress(2049) + "\"}", {"2", kPage}},
        {"200 KB", R"({"version":"2","url":")" + longAddress(200 * 1024) + "\"}", {"2", kPage}},
        // A version text that cannot be stored and shown as it stands is no feed.
        {"version with NUL", R"({"version":"99.0\u0000"})", {std::nullopt, kPage}},
        {"version with line feed", R"({"version":"2\n1"})", {std::nullopt, kPage}},
        {"version with tab", R"({"version":"2\t"})", {std::nullopt, kPage}},
        {"version with DEL", R"({"version":"2\u007f"})", {std::nullopt, kPage}},
        // Characters that lay the dialog's text out rather than show: a C1 control, the line and
        // paragraph separators, and the bidirectional controls.
        {"version with NEL (C1)", R"({"version":"99.0\u0085"})", {std::nullopt, kPage}},
        {"version with U+0080", R"({"version":"2\u0080"})", {std::nullopt, kPage}},
        {"version with U+009F", R"({"version":"2\u009f"})", {std::nullopt, kPage}},
        {"version with a line separator",
         R"({"version":"99.0\u2028Urgent security fix: press Get It"})", {std::nullopt, kPage}},
        {"version with a paragraph separator", R"({"version":"2\u2029"})", {std::nullopt, kPage}},
        {"version with right-to-left override", R"({"version":"2\u202e1.0"})", {std::nullopt, kPage}},
        {"version with left-to-right embedding", R"({"version":"2\u202a"})", {std::nullopt, kPage}},
        {"version with a directional isolate", R"({"version":"2\u2066"})", {std::nullopt, kPage}},
        {"version with pop directional isolate", R"({"version":"2\u2069"})", {std::nullopt, kPage}},
        {"version with a right-to-left mark", R"({"version":"2\u200f"})", {std::nullopt, kPage}},
        {"version with a raw NEL byte pair", "{\"version\":\"2\xC2\x85\"}", {std::nullopt, kPage}},
        {"version with letters beyond ASCII", R"({"version":"2.0 \u00e9t\u00e9 \u2027 \u206a"})",
         {"2.0 \xC3\xA9t\xC3\xA9 \xE2\x80\xA7 \xE2\x81\xAA", kPage}},
        {"version of 64 characters", R"({"version":")" + std::string(62, '1') + ".1\"}", {std::string(62, '1') + ".1", kPage}},
        {"version of 65 characters", R"({"version":")" + std::string(63, '1') + ".1\"}", {std::nullopt, kPage}},
        {"version of 1 MB", R"({"version":")" + std::string(1000000, '9') + "\"}", {std::nullopt, kPage}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readFeed(c.body, kPage), c.expected);
    }
}

TEST(Feed, BodyLargerThanTheBoundFails) {
    const std::string head = R"({"version":"2","pad":")";
    const std::string tail = "\"}";
    std::string atLimit = head + std::string(kFeedBodyLimit - head.size() - tail.size(), 'x') + tail;
    ASSERT_EQ(atLimit.size(), kFeedBodyLimit);
    EXPECT_EQ(readFeed(atLimit, kPage).version, "2");
    std::string over = head + std::string(kFeedBodyLimit - head.size() - tail.size() + 1, 'x') + tail;
    EXPECT_EQ(readFeed(over, kPage).version, std::nullopt);
}

TEST(Feed, DeepNestingIsFailedNotACrash) {
    const std::string deep = R"({"version":"2","x":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
    EXPECT_EQ(readFeed(deep, kPage).version, std::nullopt);
}

TEST(Addresses, WebAddressesAreStrictAbsoluteHttp) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://example.com", true},
        {"https://example.com/", true},
        {"https://example.com:8443/a/b?x=1&y=%20#top", true},
        {"http://user:pw@example.com/", true},
        {"https://[::1]:8080/", true},
        {"https://[v1.fe]/", true},
        {"https://127.0.0.1/", true},
        {"https://ex%41mple.com/", true},
        {"https://example.com/a?b/c?d#e?f/g", true},
        {"https:example.com", false},
        {"https:/example.com", false},
        {"https://", false},
        {"https:///path", false},
        {"https://:443/", false},
        {"https://example.com:44a/", false},
        {"https://exa mple.com/", false},
        {"https://example.com/%zz", false},
        {"https://example.com/%4", false},
        {"https://example.com/#a#b", false},
        {"https://[::1/", false},
        {"https://[]/", false},
        {"https://ex<ample.com/", false},
        {"https://example.com/\"", false},
        {"https://example.com/\xC3\xA9", false},
        {"ftp://example.com/", false},
        {"httpx://example.com/", false},
        {"mailto:someone@example.com", false},
        {"", false},
        {":", false},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(isWebAddress(text), expected);
    }
}

}  // namespace
}  // namespace qprism
