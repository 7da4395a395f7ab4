#include "FontSpec.h"

#include <QFontInfo>
#include <QStringList>

std::optional<FontSpec> FontSpec::Parse(const QString& text) {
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
    FontSpec spec;
    spec.face = parts.mid(0, parts.size() - Numbers).join(QLatin1Char(','));
    spec.pointSize = values[0];
    spec.bold = values[1] != 0;
    spec.italic = values[2] != 0;
    spec.strikeOut = values[3] != 0;
    spec.underline = values[4] != 0;
    if (spec.face.trimmed().isEmpty() || spec.pointSize <= 0)
        return std::nullopt;
    return spec;
}

QString FontSpec::ToString() const {
    // One-pass arg(): a face holding "%2" must not be substituted again.
    return QStringLiteral("%1,%2,%3,%4,%5,%6")
        .arg(face, QString::number(pointSize), QString::number(int(bold)), QString::number(int(italic)),
             QString::number(int(strikeOut)), QString::number(int(underline)));
}

QFont FontSpec::ToFont() const {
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

FontSpec FontSpec::FromFont(const QFont& font) {
    FontSpec spec;
    spec.face = font.families().value(0, font.family());
    // A font chosen in the font dialog has a point size; one set in pixels reports -1, and then
    // the size the font actually resolved to is taken.
    spec.pointSize = font.pointSizeF() > 0 ? qRound(font.pointSizeF()) : QFontInfo(font).pointSize();
    if (spec.pointSize <= 0)
        spec.pointSize = 9;
    spec.bold = font.weight() >= QFont::DemiBold;
    spec.italic = font.italic();
    spec.strikeOut = font.strikeOut();
    spec.underline = font.underline();
    return spec;
}
