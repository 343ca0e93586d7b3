#pragma once
// The scheduler switch's site-name test: a name that looks like a station code is refused.
#include <QString>

namespace corvane {

// True when the name looks like a station code (refused): its last five characters (all of a
// shorter name) form a number, or its first three hold no lower-case letter unless the second is
// an apostrophe (O'Hare). Characters are counted as Unicode characters and cased as Qt cases
// them, in every script. `separator` is the user's decimal separator for the number test.
bool SiteNameRefused(const QString& name, char separator);

}  // namespace corvane
