// Test main for widget tests: one QApplication for the whole test program, on the platform that
// QT_QPA_PLATFORM names (offscreen when unset). The platform is given as "-platform" too, which
// also takes effect where the variable cannot reach the program (wine passes no QT_* variable).
#include <gtest/gtest.h>

#include <QApplication>
#include <vector>

int main(int argc, char** argv) {
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty()) platform = "offscreen";
    qputenv("QT_QPA_PLATFORM", platform);
    QByteArray option = "-platform";
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + (argc > 0 ? 1 : 0), {option.data(), platform.data()});
    int qtArgc = static_cast<int>(args.size());
    args.push_back(nullptr);
    QApplication app(qtArgc, args.data());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
