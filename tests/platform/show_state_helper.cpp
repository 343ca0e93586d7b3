// Windows: exits with 1 when its STARTUPINFO asks for a minimised window (as the platform seam
// reads it), else 0. Started by test_windows_start_up with the show command to check.
#include "platform/start_up_info.h"

int main() { return corvane::SystemStartUpShow() == corvane::StartUpShow::Minimised ? 1 : 0; }
