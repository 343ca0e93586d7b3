#pragma once
// The platform seam on Qt: QDateTime/QLocale for the clock, child processes that outlive this
// one for other programs (argument list, no shell; see child_process.h), QMessageBox,
// QDesktopServices.
#include "platform/platform.h"

namespace corvane {

class QtPlatform : public Platform {
  public:
    ClockReading Now() override;
    std::int64_t StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                              ProgramEndHandler onEnd = {}) override;
    std::string StartProblem(const std::string& program) override;
    bool HasScriptHost() override;
    void ShowMessage(const std::string& text) override;
    bool OpenTextFile(const std::string& path) override;
    void BlockingWait(double seconds) override;
    char DecimalSeparator() override;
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
