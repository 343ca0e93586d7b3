/*
 * Decides whether a site name looks like a station code. It works on UCS-4 code points, so a
 * character outside the BMP counts once in both the tail test and the head test.
 */
#include "app/site_name.h"

#include <QList>
#include <algorithm>

#include "core/numbers.h"

namespace corvane {

bool SiteNameRefused(const QString& name, char separator) {
    const QList<uint> chars = name.toUcs4();
    const qsizetype tailCount = std::min<qsizetype>(chars.size(), 5);
    const QString tail = QString::fromUcs4(
        reinterpret_cast<const char32_t*>(chars.constData() + chars.size() - tailCount), tailCount);
    if (IsNumericText(tail.toStdString(), separator)) return true;

    bool headHasLower = false;
    for (qsizetype k = 0; k < chars.size() && k < 3; ++k) {
        // A character counts as lower case only when upper-casing changes it, so digits count as
        // upper.
        if (QChar::toUpper(static_cast<char32_t>(chars[k])) != chars[k]) headHasLower = true;
    }
    const bool apostropheSecond = chars.size() >= 2 && chars[1] == U'\'';
    return !headHasLower && !apostropheSecond;
}

}  // namespace corvane
