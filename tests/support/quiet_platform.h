#pragma once
// The real platform, its message boxes collected instead of shown.
#include <string>
#include <vector>

#include "platform/qt_platform.h"

namespace corvane::testkit {

class QuietPlatform : public QtPlatform {
  public:
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

}  // namespace corvane::testkit
