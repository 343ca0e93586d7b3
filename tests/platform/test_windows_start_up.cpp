// Windows: the show command a program is started with reaches the platform seam. The log-in
// shortcut's "Run: Minimised" is SW_SHOWMINNOACTIVE in the STARTUPINFO that Explorer starts the
// program with; here a helper is started with each show command in turn and tells what the seam
// made of it.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace corvane {
namespace {

// The helper's exit code: 1 when it was asked to start minimised.
DWORD StartHelper(DWORD flags, WORD showWindow) {
    STARTUPINFOW info{};
    info.cb = sizeof info;
    info.dwFlags = flags;
    info.wShowWindow = showWindow;
    PROCESS_INFORMATION process{};
    std::wstring command = L"\"" CORVANE_SHOW_STATE_HELPER L"\"";
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &info, &process)) {
        ADD_FAILURE() << "the helper could not be started: " << ::GetLastError();
        return 99;
    }
    ::WaitForSingleObject(process.hProcess, 60000);
    DWORD code = 99;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return code;
}

TEST(WindowsStartUpShow, TheShortcutsMinimisedShowCommandReachesTheSeam) {
    EXPECT_EQ(StartHelper(STARTF_USESHOWWINDOW, SW_SHOWMINNOACTIVE), 1u);
    EXPECT_EQ(StartHelper(STARTF_USESHOWWINDOW, SW_SHOWMINIMIZED), 1u);
    EXPECT_EQ(StartHelper(STARTF_USESHOWWINDOW, SW_SHOWNORMAL), 0u);
    EXPECT_EQ(StartHelper(0, SW_SHOWMINNOACTIVE), 0u);  // no show command given
}

}  // namespace
}  // namespace corvane
