#include "viewers/viewer_actions.h"

#include <cstdint>
#include <filesystem>
#include <string>

#include "analysis/seasonal_pass.h"
#include "core/file_io.h"
#include "runlog/run_log.h"

namespace corvane {

namespace {

constexpr const char* kReportScript = "cortestshow.vbs";
constexpr const char* kHistoryScript = "corshow.vbs";
constexpr const char* kRunLogScript = "corvanelogshow.vbs";
constexpr const char* kScriptHost = "Wscript.exe";
constexpr const char* kManager = "rovixkit.exe";
// Long enough for the script host to have read the script before it is deleted.
constexpr double kScriptReadSeconds = 4.0;

bool WriteScript(Platform& platform, const std::string& name, std::string_view filePiece) {
    std::string error;
    if (WriteFileAtomically(name, ViewerScript(filePiece), error)) return true;
    platform.ShowMessage("The script " + name + " cannot be written (" + error + ").");
    return false;
}

// Shows `textFile` through its script: where there is a script host it runs the script, which
// asks the shell to open Notepad; elsewhere the system's text viewer opens the file directly.
// Returns the task number (1 for the text viewer), 0 on failure.
std::int64_t ShowThroughScript(Platform& platform, const std::string& script,
                               const std::string& textFile) {
    if (platform.HasScriptHost()) {
        const std::int64_t task = platform.StartProgram(kScriptHost, {script});
        if (task == 0) {
            platform.ShowMessage(std::string("Cannot start ") + kScriptHost + " to show " +
                                 textFile + ". The file can be opened with any text editor.");
        }
        return task;
    }
    if (platform.OpenTextFile(textFile)) return 1;
    platform.ShowMessage("Cannot start a text viewer to show " + textFile +
                         ". The file can be opened with any text editor.");
    return 0;
}

}  // namespace

std::string ViewerScript(std::string_view filePiece) {
    const std::string q = "\"";
    std::string s;
    s += "set fso = CreateObject(" + q + "Scripting.FileSystemObject" + q + ")\r\n";
    s += "set objshell = CreateObject(" + q + "Shell.Application" + q + ")\r\n";
    s += "curdir = fso.GetAbsolutePathName(" + q + "." + q + ")\r\n";
    s += "objshell.ShellExecute" + q + "notepad.exe " + q + ", curdir & " + q;
    s += filePiece;
    s += q + "," + q + q + "," + q + "open" + q + ", 1\r\n";
    return s;
}

std::optional<SeasonalAverages> TestSeasonalPass(Platform& platform, const SeasonalInput& input) {
    const SeasonalPassOutcome outcome = RunSeasonalPass(input);
    if (!outcome.message.empty()) platform.ShowMessage(outcome.message);
    return outcome.averages;
}

std::int64_t ShowReport(Platform& platform) {
    if (!WriteScript(platform, kReportScript, "\\cortest.txt")) return 0;
    return ShowThroughScript(platform, kReportScript, "cortest.txt");
}

namespace {

// Shows `textFile` through `script`, which is deleted again once the script host has read it.
std::int64_t ShowThroughPassingScript(Platform& platform, const std::string& script,
                                      const std::string& textFile) {
    if (!WriteScript(platform, script, "\\" + textFile)) return 0;
    const std::int64_t task = ShowThroughScript(platform, script, textFile);
    // The wait lets the script host read the script before it goes; a viewer that opens the
    // file itself never reads the script, and without a started viewer nothing would read it.
    if (task != 0 && platform.HasScriptHost()) platform.BlockingWait(kScriptReadSeconds);
    if (!RemoveFile(script)) {
        platform.ShowMessage("The script " + script + " cannot be deleted.");
    }
    return task;
}

}  // namespace

std::int64_t ShowHistory(Platform& platform) {
    return ShowThroughPassingScript(platform, kHistoryScript, "correc.txt");
}

std::int64_t ShowRunLog(Platform& platform) {
    return ShowThroughPassingScript(platform, kRunLogScript, kRunLogFile);
}

std::int64_t ViewRunLog(Platform& platform) {
    if (!std::filesystem::exists(kRunLogFile)) {
        platform.ShowMessage(std::string("The run log ") + kRunLogFile +
                             " does not exist yet: it begins with the first run.");
        return 0;
    }
    // As View History shows correc.txt: on Windows in Notepad, through the script host.
    return ShowRunLog(platform);
}

std::int64_t StartManager(Platform& platform) {
    const std::int64_t task = platform.StartProgram(kManager, {});
    if (task == 0) {
        // One in the working folder that cannot start is named as such, not passed over.
        const std::string problem = platform.StartProblem(kManager);
        platform.ShowMessage(problem.empty() ? std::string("Cannot find ") + kManager + "."
                                             : problem);
    }
    return task;
}

}  // namespace corvane
