#pragma once

#include <QFont>
#include <QString>

#include <optional>

// The custom list font as the option "Custom Font Name" stores it:
// "face,size,bold,italic,strikeOut,underline" (size in points, the four flags 0 or 1).
// A face may itself contain commas, so the numbers are taken from the right. The one reader of
// that record for the lists, the tree and the options page. Plain value type, any thread.
struct CustomFont {
    QString face;
    int pointSize = 0;
    bool bold = false;
    bool italic = false;
    bool strikeOut = false;
    bool underline = false;

    bool operator==(const CustomFont&) const = default;

    // nullopt when the text is not in that form (fewer than five numbers, an empty face, a size
    // that is not positive): what the options page offers to keep.
    static std::optional<CustomFont> Parse(const QString& text);
    // Whatever the text holds, as the lists apply it: the face trimmed, and the older five-field
    // form (face, size, bold, strike-out, underline) read too; missing trailing fields count as 0.
    static CustomFont Read(const QString& text);
    QString ToString() const;

    QFont ToFont() const;
    static CustomFont FromFont(const QFont& font);
};
