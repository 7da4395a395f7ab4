/*
 * Turns a list of files and folders into one text and writes that text to a file. Paths become
 * items through a stat that follows symlinks, the items become lines or columns in the order
 * given, and the result goes as UTF-8 through an atomic writer whose commit gives the return
 * value. Size, time and kind come from the items, so they are as fresh as the moment the items
 * were read, not the moment of writing.
 */
#include "TextOut.h"

#include "filelist/DisplayFormats.h"
#include "platform/CAtomicWriter.h"
#include "platform/Fs.h"
#include "platform/PathCodec.h"
#include "platform/namespace/TypeNames.h"

#include <algorithm>

namespace textout {

namespace {

// The name column is this much wider than the longest name, the other columns this wide.
constexpr int kNameSlack = 6;
constexpr int kColumn = 20;

QString Shown(const QString& text) {
    return PathCodec::NeedsDisplayForm(text) ? PathCodec::DisplayForm(text) : text;
}

// The name written for an item: its path or its name, without the extension when asked (cut at the
// last "." of the last component only, so a dot in a folder's name never counts).
QString WrittenName(const Item& item, const Options& o) {
    QString name = o.withPath ? item.path : fs::FileName(item.path);
    if (!item.folder && !o.withExtension) {
        // Without a path lastSlash is -1, so any dot found counts: "archive.tar.gz" becomes
        // "archive.tar". With neither slash nor dot both are -1 and nothing is cut.
        const qsizetype lastSlash = name.lastIndexOf(u'/');
        const qsizetype dot = name.lastIndexOf(u'.');
        if (dot > lastSlash)
            name.truncate(dot);
    }
    // The display form is made last, so the cut works on the real name.
    return Shown(name);
}

} // namespace

Item ItemOf(const QString& path, const fs::Stat& lstat) {
    Item item;
    item.path = path;
    // Starts from the link's own data. A symlink whose target cannot be stat'ed keeps it, so it
    // counts as a known item that is not a folder.
    std::optional<fs::Stat> st = lstat;
    if (st->kind == fs::Kind::Symlink)
        if (const auto target = fs::StatFollow(path))
            st = target;
    item.known = true;
    item.folder = st->kind == fs::Kind::Dir;
    item.size = st->size;
    item.mtime = st->mtime;
    return item;
}

Item ReadItem(const QString& path) {
    if (const auto st = fs::LStat(path))
        return ItemOf(path, *st);
    Item item;
    item.path = path;
    return item;
}

QString Compose(const std::vector<Item>& items, const Options& o) {
    // Measured with the extension and over all items, folders included, whatever the options leave
    // out later. A longest name of 12 characters gives a width of 18.
    qsizetype longest = 0;
    for (const Item& item : items)
        longest = std::max(longest, Shown(o.withPath ? item.path : fs::FileName(item.path)).size());
    const int width = int(longest) + kNameSlack;
    const QString separator = fmt::UnescapeSeparator(o.separator);
    const QString after = o.perLine ? QStringLiteral("\r\n") : QStringLiteral(" ");
    const fmt::CDateFormatter dates(o.year2Date, o.hour24Time);
    ns::CTypeNames& types = ns::CTypeNames::Instance();
    const QString folderType = types.ForFolder().name;
    QString lastExtension;
    QString lastType;
    bool haveType = false;

    QString out;
    out.reserve(qsizetype(items.size()) * (o.withDetails ? width + 64 : 32));
    for (const Item& item : items) {
        if (o.filesOnly && item.folder)
            continue;
        const QString name = WrittenName(item, o);
        if (!o.withDetails) {
            out += name;
            out += after;
            continue;
        }
        // An item that could not be read leaves these three empty. Separators and padding are
        // still written, so the columns keep their places.
        QString size, type, date;
        if (item.known) {
            if (item.folder) {
                type = folderType;
            } else {
                size = fmt::SizeText(item.size, o.sizeUnit);
                // Neighbours share extensions most of the time: remember the last answer.
                const QString ext = ns::CTypeNames::ExtensionOf(fs::FileName(item.path));
                // haveType is needed because an empty extension equals the initial lastExtension:
                // without it a first file with no extension would get an empty type.
                if (!haveType || ext != lastExtension) {
                    lastExtension = ext;
                    lastType = types.ForExtension(ext).name;
                    haveType = true;
                }
                type = lastType;
            }
            date = dates.Text(item.mtime);
        }
        if (o.useSeparator) {
            out += name;
            out += separator;
            out += size;
            out += separator;
            out += type;
            out += separator;
            out += date;
        } else {
            // Justifying pads but does not cut, so a text longer than its column pushes the rest
            // of its line to the right.
            out += name.leftJustified(width);
            out += u' ';
            out += size.rightJustified(kColumn);
            out += u' ';
            out += type.leftJustified(kColumn);
            out += u' ';
            out += date.leftJustified(kColumn);
        }
        out += after;
    }
    return out;
}

int Export(const std::vector<Item>& items, const Options& options, const QString& output, bool mayReplace) {
    CAtomicWriter file;
    // Opening comes first, so an output that cannot be opened is reported before any text is
    // composed.
    if (const int err = file.Open(output, mayReplace); err != 0)
        return err;
    file.Write(Compose(items, options).toUtf8());
    return file.Commit();
}

int Export(const QStringList& paths, const Options& options, const QString& output, bool mayReplace) {
    // All items are read before the output is opened, so a file that is both listed and replaced
    // appears with its old size and time.
    std::vector<Item> items;
    items.reserve(size_t(paths.size()));
    for (const QString& p : paths)
        items.push_back(ReadItem(p));
    return Export(items, options, output, mayReplace);
}

} // namespace textout
