#include "automation/self_test_mode.h"

#include <chrono>
#include <cmath>

#include <nlohmann/json.hpp>

#include "automation/page_picture.h"
#include "contract/page_scripts.h"

namespace qprism {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

json parseObject(const std::string& text) {
    // nlohmann reads past an embedded NUL as if it were the end; such a text is no JSON object.
    if (text.find('\0') != std::string::npos) return json::object();
    json parsed = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded() || !parsed.is_object()) return json::object();
    return parsed;
}

// A whole number: a JSON integer, or a float without a fraction (4.0 is 4). Never a string or a
// boolean.
std::optional<double> wholeNumber(const json& value) {
    if (value.is_number_integer()) return value.get<double>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (std::isfinite(d) && std::floor(d) == d) return d;
    }
    return std::nullopt;
}

}  // namespace

SelfTestVerdict judgeSelfTest(const ScriptValue& summary, const std::string& state) {
    const json parsed = parseObject(state);

    std::string progress;
    if (auto it = parsed.find("progress"); it != parsed.end() && it->is_string()) progress = it->get<std::string>();

    bool coloursOk = false;
    if (auto it = parsed.find("cubeColors"); it != parsed.end()) {
        if (auto n = wholeNumber(*it)) coloursOk = *n >= 4;
    }

    const std::string summaryText = summary.kind == ScriptValue::Kind::text ? summary.text : std::string();
    return {
        .progressOk = progress != "" && progress != "0%",
        .coloursOk = coloursOk,
        .summaryOk = summaryText.find("stages") != std::string::npos,
    };
}

std::string selfTestLine(bool pass, const ScriptValue& summary, const std::string& state) {
    std::string line = pass ? "PASS " : "FAIL ";
    line += "summary=";
    line += summary.kind == ScriptValue::Kind::absent ? std::string("nil") : summary.text;
    line += " state=";
    line += state;
    return line;
}

void runSelfTest(AutomationContext ctx, const std::string& path) {
    ctx.watchdog.arm(AutomationBounds::script, "start: no answer from the page");
    ctx.web.evaluateJavaScript(scripts::startScript, [ctx, path](ScriptResult started) {
        ctx.watchdog.disarm();
        if (auto* error = std::get_if<ScriptError>(&started)) {
            ctx.process.finish("FAIL start: " + error->description, 1);
            return;
        }
        ScriptValue summary = std::get<ScriptValue>(std::move(started));
        // The page plays its solution meanwhile; the progress rule relies on it.
        ctx.loop.postAfter(4000ms, [ctx, path, summary = std::move(summary)] {
            ctx.watchdog.arm(AutomationBounds::script, "read: no answer from the page");
            ctx.web.evaluateJavaScript(scripts::readScript, [ctx, path, summary](ScriptResult read) {
                ctx.watchdog.disarm();
                if (auto* error = std::get_if<ScriptError>(&read)) {
                    ctx.process.finish("FAIL read: " + error->description, 1);
                    return;
                }
                const auto& value = std::get<ScriptValue>(read);
                std::string state = value.kind == ScriptValue::Kind::text ? value.text : std::string();
                ctx.watchdog.arm(AutomationBounds::snapshot, "picture: no snapshot from the web view");
                savePicture(ctx.web, ctx.process, path, [ctx, summary, state = std::move(state)](std::optional<std::string> failure) {
                    ctx.watchdog.disarm();
                    // The run promises a picture: a verdict without one would report what did not happen.
                    if (failure) {
                        ctx.process.finish("FAIL picture: " + *failure, 1);
                        return;
                    }
                    const bool pass = judgeSelfTest(summary, state).pass();
                    ctx.process.finish(selfTestLine(pass, summary, state), pass ? 0 : 1);
                });
            });
        });
    });
}

}  // namespace qprism
