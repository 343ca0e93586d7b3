#include "viewers/viewer_actions.h"

#include <cstdint>
#include <string>

#include "analysis/seasonal_pass.h"
#include "core/file_io.h"

namespace corvane {

namespace {

constexpr const char* kReportScript = "cortestshow.vbs";
constexpr const char* kHistoryScript = "corshow.vbs";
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

// Shows `textFile` through its script: on Windows the script host runs the script, which asks
// the shell to open Notepad; elsewhere there is no script host and the system's text viewer
// opens the file directly. Returns the task number (1 for the text viewer), 0 on failure.
std::int64_t ShowThroughScript(Platform& platform, const std::string& script,
                               const std::string& textFile) {
#ifdef _WIN32
    const std::int64_t task = platform.StartProgram(kScriptHost, {script});
    if (task == 0) {
        platform.ShowMessage(std::string("Cannot start ") + kScriptHost + " to show " + textFile +
                             ". The file can be opened with any text editor.");
    }
    return task;
#else
    (void)script;
    (void)kScriptHost;
    if (platform.OpenTextFile(textFile)) return 1;
    platform.ShowMessage("Cannot start a text viewer to show " + textFile +
                         ". The file can be opened with any text editor.");
    return 0;
#endif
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

void TestButton(Platform& platform, ProgramState& state, const SeasonalInput& input) {
    PerformSeasonalPass(platform, state, input);
    if (!WriteScript(platform, kReportScript, "\\cortest.txt")) return;
    state.lastTaskId = ShowThroughScript(platform, kReportScript, "cortest.txt");
}

void HistoryButton(Platform& platform, ProgramState& state) {
    if (!WriteScript(platform, kHistoryScript, "\\correc.txt")) return;
    state.lastTaskId = ShowThroughScript(platform, kHistoryScript, "correc.txt");
    // The wait lets the script host read the script; without a started viewer there is nothing
    // to wait for.
    if (state.lastTaskId != 0) platform.BlockingWait(kScriptReadSeconds);
    if (!RemoveFile(kHistoryScript)) {
        platform.ShowMessage(std::string("The script ") + kHistoryScript + " cannot be deleted.");
    }
}

void ManagerButton(Platform& platform, ProgramState& state) {
    state.lastTaskId = platform.StartProgram(kManager, {});
    if (state.lastTaskId == 0) platform.ShowMessage(std::string("Cannot find ") + kManager + ".");
}

}  // namespace corvane
