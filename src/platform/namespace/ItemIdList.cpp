/*
 * Converts namespace identifiers to and from their text form and steps between parents and
 * children. Virtual folders are represented by fixed GUID names and file-system items by their
 * path, so ParsingName and FromParsingName reverse each other.
 */
#include "ItemIdList.h"

#include "platform/Fs.h"

namespace ns {

ItemIdList ItemIdList::FromPath(const QString& absolutePath) {
    // Equality and hashing use the path text as it stands, so two spellings of one folder would
    // count as different identifiers without the cleaning.
    return ItemIdList(Root::Fs, fs::Clean(absolutePath));
}

ItemIdList ItemIdList::FromParsingName(const QString& name, bool* ok) {
    if (ok)
        *ok = true;
    if (name.isEmpty())
        return Desktop();
    if (name.startsWith(QLatin1String("::{"))) {
        const struct {
            const char* guid;
            Root root;
        } table[] = {{kDocumentsGuid, Root::Documents},
                     {kComputerGuid, Root::Computer},
                     {kNetworkGuid, Root::Network},
                     {kTrashGuid, Root::Trash}};
        // GUIDs are compared without regard to case; an unknown one falls out of the loop and is
        // reported as a failure.
        for (const auto& t : table)
            if (name.compare(QLatin1String(t.guid), Qt::CaseInsensitive) == 0)
                return Virtual(t.root);
    } else if (name.startsWith(u'/')) {
        return FromPath(name);
    }
    // The desktop is also the valid result for an empty name, so only ok tells the two apart.
    if (ok)
        *ok = false;
    return Desktop();
}

// Climbing from "/usr" gives "/", then the computer, then the desktop, which returns itself; a
// loop must therefore stop on HasParent.
ItemIdList ItemIdList::Parent() const {
    switch (m_root) {
    case Root::Desktop:
        return *this;
    case Root::Fs:
        if (m_path == QLatin1String("/"))
            return Virtual(Root::Computer);
        return FromPath(fs::Parent(m_path));
    default:
        return Desktop();
    }
}

// The result is an Fs identifier whatever this one is, so call it on Fs identifiers only.
ItemIdList ItemIdList::Child(const QString& name) const {
    return ItemIdList(Root::Fs, fs::Join(m_path, name));
}

QString ItemIdList::ParsingName() const {
    switch (m_root) {
    case Root::Desktop:
        return {};
    case Root::Documents:
        return QString::fromLatin1(kDocumentsGuid);
    case Root::Computer:
        return QString::fromLatin1(kComputerGuid);
    case Root::Network:
        return QString::fromLatin1(kNetworkGuid);
    case Root::Trash:
        return QString::fromLatin1(kTrashGuid);
    case Root::Fs:
        return m_path;
    }
    return {};
}

QDebug operator<<(QDebug dbg, const ItemIdList& id) {
    QDebugStateSaver saver(dbg);
    // The desktop's parsing name is empty, so a placeholder keeps it visible in the output.
    dbg.nospace() << "ItemIdList(" << (id.IsDesktop() ? QStringLiteral("<desktop>") : id.ParsingName())
                  << ')';
    return dbg;
}

char* toString(const ItemIdList& id) {
    return qstrdup((id.IsDesktop() ? QStringLiteral("<desktop>") : id.ParsingName()).toUtf8().constData());
}

} // namespace ns
