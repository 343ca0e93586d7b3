#include "app/start_up_show.h"

#include <QWidget>

#include "platform/platform.h"

namespace corvane {

bool AskedToStartMinimised(Platform& platform, const QStringList& arguments) {
    return platform.StartUpShowState() == StartUpShow::Minimised ||
           arguments.contains(QLatin1String(kMinimisedSwitch)) ||
           arguments.contains(QLatin1String("--minimized"));
}

void ShowAtStartUp(QWidget& window, bool minimised, bool inTray) {
    if (!minimised) {
        window.show();
    } else if (!inTray) {
        window.showMinimized();
    }
    // Hidden in the tray: nothing to show until the tray icon's Show.
}

}  // namespace corvane
