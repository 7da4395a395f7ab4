/*
 * Turns a folder into one line of text and maps a position in that text back to a folder on the
 * way to it. Build lists the folder and its ancestors outermost first, then appends names and
 * separators while recording their offsets; ComponentAt searches those offsets. Positions count in
 * the displayed text, so they hold just for the Layout they came with.
 */
#include "PathComponents.h"

#include "LinkItems.h"
#include "platform/PathCodec.h"
#include "platform/namespace/NsFolder.h"

namespace pathbar {

Layout Build(const ns::ItemIdList& folder, bool realPath) {
    Layout out;
    std::vector<ns::ItemIdList> chain;
    if (realPath && folder.IsFs()) {
        // The climb ends at the first ancestor that is no file-system item, so virtual parents are
        // left out.
        for (ns::ItemIdList at = folder; at.IsFs(); at = at.Parent())
            chain.insert(chain.begin(), at);
    } else if (realPath) {
        chain.push_back(folder);
    } else {
        for (ns::ItemIdList at = folder;; at = at.Parent()) {
            chain.insert(chain.begin(), at);
            if (!at.HasParent())
                break;
        }
    }
    for (size_t i = 0; i < chain.size(); ++i) {
        const ns::ItemIdList& id = chain[i];
        const QString name = PathCodec::DisplayForm(id.IsDesktop() ? ns::VirtualDisplayName(ns::Root::Desktop)
                                                                   : links::DisplayNameOf(id));
        // File-system folders are joined by "/", where the root "/" is its own separator ("/home",
        // not "//home"); virtual folders by the shown tree separator.
        if (i > 0) {
            const ns::ItemIdList& before = chain[i - 1];
            const QStringView separator = before.IsFs() ? QStringView(u"/") : links::kShownTreeSeparator;
            if (!(before.IsFs() && before.path() == QLatin1String("/"))) {
                // The separator is recorded on the component before it. In "/home/me" the names
                // start at 0, 1 and 6, and the "/" at 5 belongs to "home"; the root gets none.
                out.components.back().separator = out.text.size();
                out.components.back().separatorLength = separator.size();
                out.text += separator;
            }
        }
        Component c;
        c.offset = out.text.size();
        c.length = name.size();
        c.target = id;
        out.text += name;
        out.components.push_back(c);
    }
    return out;
}

// Ranges exclude their end. In "/home/me" index 5 returns 1 with onSeparator set, and index 8,
// past the last character, returns -1. onSeparator may be null.
int ComponentAt(const Layout& layout, qsizetype index, bool* onSeparator) {
    if (onSeparator)
        *onSeparator = false;
    for (size_t i = 0; i < layout.components.size(); ++i) {
        const Component& c = layout.components[i];
        if (index >= c.offset && index < c.offset + c.length)
            return int(i);
        if (c.separator >= 0 && index >= c.separator && index < c.separator + c.separatorLength) {
            if (onSeparator)
                *onSeparator = true;
            return int(i);
        }
    }
    return -1;
}

} // namespace pathbar
