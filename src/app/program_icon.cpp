#include "app/program_icon.h"

#include <QString>

// The resource sits in a static library: register it before the first use.
static void InitProgramIconResource() { Q_INIT_RESOURCE(program_icon); }

namespace corvane {

QIcon ProgramIcon() {
    static const bool registered = (InitProgramIconResource(), true);
    (void)registered;
    QIcon icon;
    // Sizes given, so that no image is read until a window needs one.
    for (int size : {16, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

}  // namespace corvane
