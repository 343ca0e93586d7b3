// End to end in the system's code page: the real platform seam, the program session and the main
// window read the settings file of a Central European system (code page 1250), show its site
// name, run and save it back. The code page is the system's: on Windows GetACP, which wine takes
// from the locale it starts the program in (CMakeLists.txt runs this test with
// LC_ALL=pl_PL.UTF-8 there); elsewhere CORVANE_CODE_PAGE, which the test sets.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <memory>
#include <string>
#include <vector>

#include "app/control_values.h"
#include "app/main_window.h"
#include "app/program_session.h"
#include "platform/qt_platform.h"
#include "support/quiet_platform.h"
#include "support/settings_text.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

using Dir = testkit::ScopedWorkDir;

using testkit::QuietPlatform;

class CodePageWindowTest : public ::testing::Test {
  protected:
    CodePageWindowTest() {
#ifndef _WIN32
        qputenv(QtPlatform::kCodePageVariable, "1250");
#endif
    }
    ~CodePageWindowTest() override {
#ifndef _WIN32
        qunsetenv(QtPlatform::kCodePageVariable);
#endif
    }
    void Start() {
        window.reset();
        controller = std::make_unique<ProgramSession>(platform);
        window = std::make_unique<MainWindow>(*controller, platform);
        EXPECT_FALSE(controller->StartUp());
    }
    QLineEdit* Box(const char* name) {
        auto* box = window->findChild<QLineEdit*>(name);
        EXPECT_NE(box, nullptr) << name;
        return box;
    }

    Dir dir;
    QuietPlatform platform;
    std::unique_ptr<ProgramSession> controller;
    std::unique_ptr<MainWindow> window;
};

// "Łódź" and "Šibenik" as a 1250 system stores them.
const std::string kStored = testkit::SettingsText{.site = "\xA3\xF3\x64\x9F",
                                                  .folder =
                                                      "d:\\prognozy\\\x8A"
                                                      "ibenik"}
                                .Bytes();

TEST_F(CodePageWindowTest, SiteNameOfTheSystemsCodePageIsShownRunAndSavedAsItWas) {
    ASSERT_EQ(platform.FileCodePage(), 1250)
        << "not the code page of a Polish system (under wine: the locale wine started in)";
    Dir::Write("cvrtinit.txt", kStored);
    Start();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(Box(control_name::kSiteName)->text(), QString::fromUtf8("Łódź"));
    EXPECT_EQ(Box(control_name::kFolder)->text(), QString::fromUtf8("d:\\prognozy\\Šibenik"));

    // The run hands both to rovix.exe as they were (there is no rovix.exe here).
    window->findChild<QAbstractButton*>(control_name::kRunButton)->click();
    const std::string names =
        "d:\\prognozy\\\x8A"
        "ibenik\r\n\xA3\xF3\x64\x9F\r\n";
    EXPECT_EQ(Dir::Read("cvrt.txt").substr(0, names.size()), names);
    EXPECT_EQ(platform.messages, std::vector<std::string>{"Cannot find rovix.exe."});

    ASSERT_TRUE(controller->CloseProgram());
    EXPECT_EQ(Dir::Read("cvrtinit.txt"), kStored);
}

TEST_F(CodePageWindowTest, TypedTextIsSavedInTheSystemsCodePageOrRefused) {
    Dir::Write("cvrtinit.txt", kStored);
    Start();
    // Ñ is not in 1250: refused by name, nothing saved.
    Box(control_name::kSiteName)->setText(QString::fromUtf8("Ñuñoa"));
    EXPECT_FALSE(controller->CloseProgram());
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].find("cannot hold: Ñ, ñ."), std::string::npos)
        << platform.messages[0];
    EXPECT_EQ(Dir::Read("cvrtinit.txt"), kStored);

    Box(control_name::kSiteName)->setText(QString::fromUtf8("Wrocław €"));
    ASSERT_TRUE(controller->CloseProgram());
    const std::string saved =
        "0\r\nWroc\xB3"
        "aw \x80\r\n";
    EXPECT_EQ(Dir::Read("cvrtinit.txt").substr(0, saved.size()), saved);
    Start();
    EXPECT_EQ(Box(control_name::kSiteName)->text(), QString::fromUtf8("Wrocław €"));
}

}  // namespace
}  // namespace corvane
