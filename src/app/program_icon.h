#pragma once
// The program's icon, embedded from packaging/icons: set once on the application, it is the
// window icon of every window and message box.
#include <QIcon>

namespace corvane {

// The icon at every size that packaging/icons renders (16 to 256 pixels).
QIcon ProgramIcon();

}  // namespace corvane
