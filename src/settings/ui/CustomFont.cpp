#include "CustomFont.h"

#include <QFontInfo>
#include <QStringList>

std::optional<CustomFont> CustomFont::Parse(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    constexpr int Numbers = 5;
    if (parts.size() < Numbers + 1)
        return std::nullopt;
    int values[Numbers];
    for (int i = 0; i < Numbers; ++i) {
        bool ok = false;
        values[i] = parts[parts.size() - Numbers + i].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    CustomFont chosen;
    chosen.face = parts.mid(0, parts.size() - Numbers).join(QLatin1Char(','));
    chosen.pointSize = values[0];
    chosen.bold = values[1] != 0;
    chosen.italic = values[2] != 0;
    chosen.strikeOut = values[3] != 0;
    chosen.underline = values[4] != 0;
    if (chosen.face.trimmed().isEmpty() || chosen.pointSize <= 0)
        return std::nullopt;
    return chosen;
}

QString CustomFont::ToString() const {
    // One-pass arg(): a face holding "%2" must not be substituted again.
    return QStringLiteral("%1,%2,%3,%4,%5,%6")
        .arg(face, QString::number(pointSize), QString::number(int(bold)), QString::number(int(italic)),
             QString::number(int(strikeOut)), QString::number(int(underline)));
}

QFont CustomFont::ToFont() const {
    // setFamilies, not the QFont(family) constructor: that one splits the name at commas.
    QFont font;
    font.setFamilies({face});
    font.setPointSize(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setStrikeOut(strikeOut);
    font.setUnderline(underline);
    return font;
}

CustomFont CustomFont::FromFont(const QFont& font) {
    CustomFont chosen;
    chosen.face = font.families().value(0, font.family());
    // A font chosen in the font dialog has a point size; one set in pixels reports -1, and then
    // the size the font actually resolved to is taken.
    chosen.pointSize = font.pointSizeF() > 0 ? qRound(font.pointSizeF()) : QFontInfo(font).pointSize();
    if (chosen.pointSize <= 0)
        chosen.pointSize = 9;
    chosen.bold = font.weight() >= QFont::DemiBold;
    chosen.italic = font.italic();
    chosen.strikeOut = font.strikeOut();
    chosen.underline = font.underline();
    return chosen;
}
