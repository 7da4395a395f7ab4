#pragma once

#include <QDebug>
#include <QHashFunctions>
#include <QString>

#include <cstdint>

namespace ns {

// The kind of the top-level location an identifier starts from. The virtual folders are the
// program's own (there is no shell on Linux); everything else is a file-system path.
enum class Root : std::uint8_t {
    Desktop,   // 바탕 화면, the root of the namespace (the empty identifier)
    Documents, // 내 문서: the XDG documents folder (else home), shown under its own name
    Computer,  // 내 컴퓨터: the volumes
    Network,   // 네트워크 환경: the mounted network file systems
    Trash,     // 휴지통: every trash folder of the user
    Fs         // a file-system folder or file by its absolute path
};

// An absolute item identifier: where an item sits in the namespace. A plain value (copyable,
// comparable, hashable, printable); nothing to free. The desktop is the empty identifier.
// Paths are the decoded paths of PathCodec, never limited in length, compared exactly.
class ItemIdList {
public:
    ItemIdList() = default; // the desktop
    static ItemIdList Desktop() { return {}; }
    static ItemIdList Virtual(Root root) { return ItemIdList(root, QString()); }
    static ItemIdList FromPath(const QString& absolutePath); // an Fs identifier, path cleaned
    // Turns a parsing name back into an identifier: an absolute path, a "::{GUID}" name of a
    // virtual folder, or "" for the desktop. Returns an empty-root Desktop for anything else
    // and sets ok to false.
    static ItemIdList FromParsingName(const QString& name, bool* ok = nullptr);

    Root root() const { return m_root; }
    const QString& path() const { return m_path; } // Fs only
    bool IsDesktop() const { return m_root == Root::Desktop; }
    bool IsFs() const { return m_root == Root::Fs; }
    bool IsVirtual() const { return m_root != Root::Fs; }

    // The parent in the namespace: a path's parent folder; "/" goes to 내 컴퓨터; the virtual
    // folders go to the desktop; the desktop has none (returns itself, see HasParent).
    bool HasParent() const { return m_root != Root::Desktop; }
    ItemIdList Parent() const;
    // The identifier of a child of this Fs folder (name is one component).
    ItemIdList Child(const QString& name) const;

    // The parsing name: the absolute path for Fs, "::{GUID}" for the virtual folders, "" for the
    // desktop.
    QString ParsingName() const;

    bool operator==(const ItemIdList& o) const { return m_root == o.m_root && m_path == o.m_path; }
    bool operator!=(const ItemIdList& o) const { return !(*this == o); }

private:
    ItemIdList(Root root, QString path) : m_root(root), m_path(std::move(path)) {}
    Root m_root = Root::Desktop;
    QString m_path;
};

// The parsing names of the virtual folders (the names Windows gave them; stored files and the
// address bar rely on them).
inline constexpr const char* kDocumentsGuid = "::{450d8fba-ad25-11d0-98a8-0800361b1103}";
inline constexpr const char* kComputerGuid = "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}";
inline constexpr const char* kNetworkGuid = "::{208D2C60-3AEA-1069-A2D7-08002B30309D}";
inline constexpr const char* kTrashGuid = "::{645FF040-5081-101B-9F08-00AA002F954E}";

inline size_t qHash(const ItemIdList& id, size_t seed = 0) {
    return ::qHash(id.path(), seed) ^ size_t(id.root());
}

QDebug operator<<(QDebug dbg, const ItemIdList& id);
// For QCOMPARE (found by argument-dependent lookup); the caller frees with delete[].
char* toString(const ItemIdList& id);

} // namespace ns
