#pragma once

#include <string>

#include "automation/watchdog.h"
#include "platform/main_loop.h"
#include "platform/process.h"
#include "platform/web_view.h"

namespace qprism {

struct SelfTestVerdict {
    bool progressOk;
    bool coloursOk;
    bool summaryOk;
    bool pass() const { return progressOk && coloursOk && summaryOk; }
};

// The three rules over the page's answers: `summary` from the start script, `state` the read
// script's text (empty when it gave no text).
SelfTestVerdict judgeSelfTest(const ScriptValue& summary, const std::string& state);

// "PASS "/"FAIL " + "summary=" + the summary as text ("nil" when absent) + " state=" + state.
std::string selfTestLine(bool pass, const ScriptValue& summary, const std::string& state);

struct AutomationContext {
    WebView& web;
    MainLoop& loop;
    Process& process;
    Watchdog& watchdog;
};

// Drives the scripted solve, waits 4 s, reads the page back, saves the picture at `path` and
// ends the process with the verdict line. Returns at once.
void runSelfTest(AutomationContext context, const std::string& path);

}  // namespace qprism
