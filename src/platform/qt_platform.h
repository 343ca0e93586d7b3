#pragma once
// The platform seam on Qt: QDateTime/QLocale for the clock, QProcess::startDetached for other
// programs (argument list, no shell), QMessageBox, QDesktopServices.
#include "platform/platform.h"

namespace corvane {

class QtPlatform : public Platform {
  public:
    ClockReading Now() override;
    std::int64_t StartProgram(const std::string& program,
                              const std::vector<std::string>& arguments) override;
    void ShowMessage(const std::string& text) override;
    bool OpenTextFile(const std::string& path) override;
    void BlockingWait(double seconds) override;
    bool HasScriptHost() override;
    char DecimalSeparator() override;

    // Title of every message box.
    static constexpr const char* kMessageTitle = "Corvane-NB";
};

}  // namespace corvane
