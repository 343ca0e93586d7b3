#pragma once
// The site name and the folder go to the settings file and to rovix.exe as texts of the
// system's single-byte code page: every byte read from the settings file comes back unchanged,
// whatever it is, and a typed character is written as its single byte.
#include <QString>
#include <QStringList>
#include <string>

namespace corvane {

inline QString FromFileText(const std::string& bytes) { return QString::fromLatin1(bytes); }
inline std::string ToFileText(const QString& text) { return text.toLatin1().toStdString(); }

// The characters of `text` that have no single byte in the files ("Ł, ź"), each named once,
// separated by ", "; empty when the whole text can be written.
inline QString CharactersOutsideFileText(const QString& text) {
    QStringList found;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString c = text.mid(i, 1);
        if (text[i].isHighSurrogate() && i + 1 < text.size()) c = text.mid(i++, 2);
        if (c.size() == 1 && c[0].unicode() <= 0xFF) continue;
        if (!found.contains(c)) found << c;
    }
    return found.join(QStringLiteral(", "));
}

}  // namespace corvane
