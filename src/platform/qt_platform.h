#pragma once
// The platform seam on Qt: QDateTime/QLocale for the clock, child processes that outlive this
// one for other programs (argument list, no shell; see child_process.h), QMessageBox,
// QDesktopServices; on Windows GetACP for the code page of text files.
#include "platform/platform.h"

namespace corvane {

class QtPlatform : public Platform {
  public:
    ClockReading Now() override;
    double ElapsedSeconds() override;
    std::int64_t StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                              ProgramEndHandler onEnd = {}) override;
    std::string StartProblem(const std::string& program) override;
    bool ProgramRunning(std::int64_t task, const std::string& program) override;
    bool StopProgram(std::int64_t task, const std::string& program) override;
    bool HasScriptHost() override;
    void ShowMessage(const std::string& text) override;
    bool AskYesNo(const std::string& question) override;
    bool OpenTextFile(const std::string& path) override;
    void BlockingWait(double seconds) override;
    char DecimalSeparator() override;
    void KeepAwake(bool on) override;
    bool SetWakeTimer(const std::optional<ClockReading>& at) override;
    int FileCodePage() override;

    // Where a system without an ANSI code page (Linux) is told the code page of its files.
    static constexpr const char* kCodePageVariable = "CORVANE_CODE_PAGE";
    StartUpShow StartUpShowState() override;

    // Title of every message box.
    static constexpr const char* kMessageTitle = "Corvane-NB";

  private:
    // The last failed start whose reason the working folder cannot tell again (the system
    // refused to start a file that looks startable).
    std::string failedProgram_;
    std::string failedProblem_;
};

}  // namespace corvane
