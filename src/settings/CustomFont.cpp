#include "CustomFont.h"

#include <QFontInfo>
#include <QStringList>

namespace {

// Splits the record: the face (as written) and up to five numbers taken from the right.
struct Fields {
    QString face;
    QList<int> numbers;
};

Fields Split(const QString& text) {
    Fields f;
    QStringList parts = text.split(QLatin1Char(','));
    while (parts.size() > 1 && f.numbers.size() < 5) {
        bool ok = false;
        const int v = parts.last().trimmed().toInt(&ok);
        if (!ok)
            break;
        f.numbers.prepend(v);
        parts.removeLast();
    }
    f.face = parts.join(QLatin1Char(','));
    return f;
}

} // namespace

std::optional<CustomFont> CustomFont::Parse(const QString& text) {
    const Fields f = Split(text);
    if (f.numbers.size() != 5)
        return std::nullopt;
    CustomFont chosen = Read(text);
    chosen.face = f.face;
    if (chosen.face.trimmed().isEmpty() || chosen.pointSize <= 0)
        return std::nullopt;
    return chosen;
}

CustomFont CustomFont::Read(const QString& text) {
    CustomFont font;
    if (text.trimmed().isEmpty())
        return font;
    const Fields f = Split(text);
    font.face = f.face.trimmed();
    font.pointSize = f.numbers.value(0);
    font.bold = f.numbers.value(1) != 0;
    if (f.numbers.size() == 5) {
        font.italic = f.numbers[2] != 0;
        font.strikeOut = f.numbers[3] != 0;
        font.underline = f.numbers[4] != 0;
    } else { // the older form: size, bold, strike-out, underline
        font.strikeOut = f.numbers.value(2) != 0;
        font.underline = f.numbers.value(3) != 0;
    }
    return font;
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
