#pragma once
// The site name and the folder go to the settings file and to rovix.exe as texts of the system's
// code page (the platform seam's FileCodePage: Windows' ANSI code page). Every byte read from the
// settings file comes back unchanged, whatever it is, and a typed character is written as its
// bytes in that code page; one the code page cannot hold is refused before anything is written.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <string>

#include "core/code_page.h"

namespace corvane {

inline QString FromFileText(const std::string& bytes, int codePage) {
    const std::u16string text = DecodeCodePage(bytes, codePage);
    // Unit for unit: no byte order mark is taken away, no lone surrogate replaced.
    return QStringView(text.data(), static_cast<qsizetype>(text.size())).toString();
}

// A character the code page cannot hold becomes '?': refuse it first (CharactersOutsideFileText).
inline std::string ToFileText(const QString& text, int codePage) {
    return EncodeCodePage(text.toStdU16String(), codePage);
}

// The characters of `text` that the code page cannot hold ("Ł, ź"), each named once, separated by
// ", "; empty when the whole text can be written.
inline QString CharactersOutsideFileText(const QString& text, int codePage) {
    QStringList found;
    for (const std::u16string& c : CharactersOutsideCodePage(text.toStdU16String(), codePage)) {
        found << QStringView(c.data(), static_cast<qsizetype>(c.size())).toString();
    }
    return found.join(QStringLiteral(", "));
}

}  // namespace corvane
