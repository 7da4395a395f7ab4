#pragma once

#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>

// The custom icon strip of the lists and the tree ("Custom Icon", "Custom Icon Path"): a 16-bit
// bitmap whose top 32 rows hold the 32 x 32 icons side by side and whose 16 rows below hold the
// 16 x 16 icons in the left half; magenta (255, 0, 255) is transparent. Numbers the program uses:
// 0-2 overlays, 3 removable drive, 4 other drive, 5 optical drive, 6 folder, 7 file, from 8 on
// the extension groups' icons. Pictures only (QImage): the views make icons of them. UI thread.
class CCustomIcons {
public:
    static constexpr int kRemovableDrive = 3;
    static constexpr int kOtherDrive = 4;
    static constexpr int kOpticalDrive = 5;
    static constexpr int kFolder = 6;
    static constexpr int kFile = 7;

    // Cuts a strip into its icons, magenta made transparent. False for a picture that is no strip
    // (a width that is not a multiple of 32, a height other than 48).
    static bool Cut(const QImage& strip, QList<QImage>& large, QList<QImage>& small);
    // Reads and cuts a strip file (a user path; only a valid 16-bit strip is taken).
    static bool Load(const QString& path, QList<QImage>& large, QList<QImage>& small);

    // The strip of the options, read again when "Custom Icon Path" changes; empty lists when it
    // cannot be read.
    static const CCustomIcons& Current();
    const QList<QImage>& Large() const { return m_large; }
    const QList<QImage>& Small() const { return m_small; }
    // The icon of a number with both sizes; null when the strip has no such icon.
    QIcon Icon(int index) const;
    // The icon of a row with the custom icons: the group's icon, or 6 for a folder and 7 for a
    // file when the group has none (0 or less).
    // The number of a drive's icon by volume type (vol::Type).
    static int DriveIcon(int volumeType);
    static int RowIcon(int groupIcon, bool folder) {
        return groupIcon > 0 ? groupIcon : (folder ? kFolder : kFile);
    }

private:
    QString m_path;
    bool m_loaded = false;
    QList<QImage> m_large, m_small;
    mutable QList<QIcon> m_icons;
};
