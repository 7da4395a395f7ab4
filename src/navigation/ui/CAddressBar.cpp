/*
 * Shows the pane's folder in an editable combo box and turns typed text or a drop-down pick into a
 * signal for the pane. SetFolder is where the folder changes: it stores the folder and its text,
 * rebuilds the entry tree and then fills the edit line. Submit and the drop-down handler ask for a
 * location and leave m_folder alone until SetFolder is called. Typing goes through OnTextEdited,
 * which starts a listing on a pool thread when the folder part changes; OnFolderListed takes the
 * names back on the UI thread, and UpdateSuggestions merges them with the visited folders.
 */
#include "CAddressBar.h"

#include "navigation/AddressInput.h"
#include "navigation/LinkItems.h"
#include "platform/Detached.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "platform/Launcher.h"
#include "platform/PathCodec.h"
#include "platform/Volumes.h"
#include "platform/namespace/NsFolder.h"
#include "settings/COption.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QStringListModel>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {

// Draws a drop-down entry indented by its level.
class CIndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem o = option;
        // Works on a copy of the option because the caller's is const. Each level moves the left
        // edge 12 pixels, so level 3 starts 36 pixels in, and the base class draws icon and text
        // in what is left.
        o.rect.adjust(index.data(CAddressBar::IndentRole).toInt() * 12, 0, 0, 0);
        QStyledItemDelegate::paint(painter, o, index);
    }
};

// An icon theme may lack the name, or there may be no theme at all; the style's own icon then
// stands in, so that an entry does not lose its picture.
QIcon Themed(const char* name, QStyle::StandardPixmap fallback) {
    const QIcon icon = QIcon::fromTheme(QLatin1String(name));
    return icon.isNull() ? QApplication::style()->standardIcon(fallback) : icon;
}

// The virtual roots return from the switch, so volume matters for file-system ids alone, and
// network is looked at only when volume is set.
QIcon IconOf(const ns::ItemIdList& id, bool volume, bool network) {
    switch (id.root()) {
    case ns::Root::Desktop:
        return Themed("user-desktop", QStyle::SP_DesktopIcon);
    case ns::Root::Documents:
        return Themed("folder-documents", QStyle::SP_DirIcon);
    case ns::Root::Computer:
        return Themed("computer", QStyle::SP_ComputerIcon);
    case ns::Root::Network:
        return Themed("folder-remote", QStyle::SP_DriveNetIcon);
    case ns::Root::Trash:
        return Themed("user-trash", QStyle::SP_TrashIcon);
    case ns::Root::Fs:
        break;
    }
    if (volume)
        return network ? Themed("folder-remote", QStyle::SP_DriveNetIcon)
                       : Themed("drive-harddisk", QStyle::SP_DriveHDIcon);
    return Themed("folder", QStyle::SP_DirIcon);
}

} // namespace

CAddressBar::CAddressBar(QWidget* parent) : QComboBox(parent) {
    setObjectName(QStringLiteral("AddressBar"));
    setEditable(true);
    // Entries come from BuildEntries alone; with another policy the combo box could add typed text
    // as a row that has no parsing name or indent level.
    setInsertPolicy(QComboBox::NoInsert);
    view()->setItemDelegate(new CIndentDelegate(this));
    setMaxVisibleItems(20);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    lineEdit()->setClearButtonEnabled(false);

    // The combo box's own completer fills in the rest of a matching entry as the user types, and
    // its line edit picks an entry that matches the text when editing ends; either would take the
    // user somewhere not typed. Suggestions come from a pop-up instead, and only Enter or a choice
    // in the drop-down goes anywhere.
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
    // A null slot drops every connection from this signal to the bar, so a handler of the bar's
    // own for returnPressed would have to be connected after this line.
    disconnect(lineEdit(), &QLineEdit::returnPressed, this, nullptr);
    m_suggestions = new QStringListModel(this);
    m_completer = new QCompleter(m_suggestions, this);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseSensitive); // paths are
    // The list holds visited folders by recency, then folder names sorted without regard to case.
    // Declaring it sorted would let the completer search it in a way that misses matches.
    m_completer->setModelSorting(QCompleter::UnsortedModel);
    m_completer->setMaxVisibleItems(12);
    lineEdit()->setCompleter(m_completer);
    // Keys pressed in the pop-up come to the bar itself, so that Enter is handled in one place.
    m_completer->setWidget(this);
    // textEdited fires for the user's edits and not for setEditText, so SetFolder and Escape can
    // replace the text without starting a listing.
    connect(lineEdit(), &QLineEdit::textEdited, this, &CAddressBar::OnTextEdited);

    // activated comes from a user's choice and not from setCurrentIndex, so BuildEntries can
    // select a row without navigating. The row's parsing name, not its text, decides the target;
    // one that does not parse is ignored.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        const QString parsing = itemData(index).toString();
        bool ok = false;
        const ns::ItemIdList id = ns::ItemIdList::FromParsingName(parsing, &ok);
        if (ok)
            emit locationEntered(id, itemText(index));
    });
}

CAddressBar::~CAddressBar() = default;

QString CAddressBar::TextOf(const ns::ItemIdList& folder, const QString& displayName) {
    return folder.IsFs() ? folder.path() : displayName;
}

// The order of the tests matters. Virtual names come first and so win over a sub-folder of the
// same name in base, and "::{" is tested before relative paths, which would otherwise join it to
// base.
std::optional<ns::ItemIdList> CAddressBar::Parse(const QString& typed, const ns::ItemIdList& base) {
    QString text = typed.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    for (ns::Root r :
         {ns::Root::Desktop, ns::Root::Documents, ns::Root::Computer, ns::Root::Network, ns::Root::Trash})
        if (text == ns::VirtualDisplayName(r))
            return r == ns::Root::Desktop ? ns::ItemIdList::Desktop() : ns::ItemIdList::Virtual(r);
    if (text == QLatin1String("\\"))
        text = QStringLiteral("/");
    // mid(1) keeps the slash, so "~/Do" becomes the home path followed by "/Do". "~name" is not
    // expanded and goes on as a relative path.
    if (text == QLatin1String("~") || text.startsWith(QLatin1String("~/")))
        text = QDir::homePath() + text.mid(1);
    if (text.startsWith(QLatin1String("::{"))) {
        bool ok = false;
        const ns::ItemIdList id = ns::ItemIdList::FromParsingName(text, &ok);
        return ok ? std::optional(id) : std::nullopt;
    }
    if (!fs::IsAbsolute(text)) {
        if (!base.IsFs())
            return std::nullopt;
        text = fs::Join(base.path(), text);
    }
    // A typed "\\" is a separator too, unless the path names an item as it is.
    const QString asIs = fs::Clean(text);
    // Text without a backslash skips the disk check. With one, an existing item such as "/tmp/a\b"
    // is kept whole, and otherwise the backslashes are read as separators. Existence is not
    // required, so a path to nothing still gives a location.
    return ns::ItemIdList::FromPath(!text.contains(u'\\') || fs::Exists(asIs) ? asIs : fs::CleanTyped(text));
}

void CAddressBar::SetFolder(const ns::ItemIdList& folder, const QString& displayName) {
    m_folder = folder;
    m_shown = TextOf(folder, displayName);
    // Removing before prepending moves a folder visited again to the front instead of listing it
    // twice; the loop below then drops the oldest texts beyond kMaxItems.
    m_visited.removeAll(m_shown);
    m_visited.prepend(m_shown);
    while (m_visited.size() > kMaxItems)
        m_visited.removeLast();
    BuildEntries();
    // Has to follow BuildEntries: clearing the box and setting its current index both change the
    // edit text, which would leave the entry's name there instead of the path.
    setEditText(m_shown);
    lineEdit()->setCursorPosition(0);
}

// Reads m_folder, so SetFolder assigns that first. Rows are appended in display order with their
// depth in IndentRole, which makes a flat list look like a tree.
void CAddressBar::BuildEntries() {
    // Base entries: the desktop, its children, the drives below 내 컴퓨터; then the folders from
    // the drive holding the folder shown down to it.
    const bool fullPath = COption::Settings().addressFullPath != 0;
    clear();
    auto add = [this, fullPath](const ns::ItemIdList& id, const QString& name, int indent,
                                bool volume = false, bool network = false) {
        const QString parsing = id.ParsingName();
        const QString text = fullPath && id.IsFs() ? parsing : name;
        addItem(IconOf(id, volume, network), PathCodec::DisplayForm(text), parsing);
        setItemData(count() - 1, indent, IndentRole);
        return count() - 1;
    };
    // The desktop is row 0 and stays the current one when no later entry matches the folder shown.
    int current = add(ns::ItemIdList::Desktop(), ns::VirtualDisplayName(ns::Root::Desktop), 0);
    // Null for a virtual folder or a path with no volume; no chain of folders is then added below
    // any drive.
    const vol::Volume* holding =
        m_folder.IsFs() ? vol::CVolumeTable::Instance().VolumeOf(m_folder.path()) : nullptr;
    if (const ns::NsFolderPtr desktop = ns::Bind(ns::ItemIdList::Desktop())) {
        desktop->Enumerate(ns::enumflags::Folders | ns::enumflags::IncludeHidden, [&](ns::NsItem&& item) {
            const ns::ItemIdList id = desktop->IdOf(item);
            const int at = add(id, desktop->DisplayNameOf(item), 1);
            if (id == m_folder)
                current = at;
            if (id.root() != ns::Root::Computer)
                return true;
            for (const vol::Volume& v : vol::CVolumeTable::Instance().Volumes()) {
                const ns::ItemIdList vid = ns::ItemIdList::FromPath(v.mountPoint);
                const int vat = add(vid, v.LongText(), 2, true, v.IsNetwork());
                if (vid == m_folder)
                    current = vat;
                // Just the drive that holds the folder gets a chain, and none is needed when the
                // folder is the drive's own mount point, already made current above.
                if (!holding || holding->mountPoint != v.mountPoint || vid == m_folder)
                    continue;
                // The chain from the drive down to the folder.
                QStringList names = m_folder.path().mid(v.mountPoint.size()).split(u'/', Qt::SkipEmptyParts);
                QString path = v.mountPoint;
                int indent = 3;
                // With mount point "/mnt/usb" and folder "/mnt/usb/a/b" the names are "a" and "b".
                // They get indents 3 and 4, path grows to the full folder, and current ends on the
                // row of "b".
                for (const QString& name : names) {
                    path = fs::Join(path, name);
                    current = add(ns::ItemIdList::FromPath(path), name, indent++);
                }
            }
            return true;
        });
    }
    setCurrentIndex(current);
}

QList<CAddressBar::Entry> CAddressBar::Entries() const {
    QList<Entry> out;
    for (int i = 0; i < count(); ++i)
        out.append({itemData(i, IndentRole).toInt(), itemText(i), itemData(i).toString()});
    return out;
}

// With base "/home/me", "sub/x" lists "/home/me/sub" and "sub" lists "/home/me" itself, as does
// empty text. A lone "~name" or "::" text lists nothing, and neither does relative text in a
// virtual folder.
QString CAddressBar::FolderToList(const QString& typed, const ns::ItemIdList& base) {
    const QString text = typed.trimmed();
    const qsizetype slash = text.lastIndexOf(u'/');
    if (slash < 0)
        return base.IsFs() && !text.startsWith(u'~') && !text.startsWith(QLatin1String("::")) ? base.path()
                                                                                              : QString();
    QString folder = text.left(slash + 1);
    if (folder.startsWith(QLatin1String("~/")))
        folder = QDir::homePath() + folder.mid(1);
    if (!fs::IsAbsolute(folder)) {
        if (!base.IsFs())
            return {};
        folder = fs::Join(base.path(), folder);
    }
    return fs::Clean(folder);
}

QStringList CAddressBar::Suggestions() const {
    return m_suggestions->stringList();
}

void CAddressBar::OnTextEdited(const QString& text) {
    const QString folder = FolderToList(text, m_folder);
    // Further letters of the last name leave the folder part the same, so they filter the names
    // already read instead of reading the disk again.
    if (folder != m_listedFolder) {
        m_listedFolder = folder;
        m_folderNames.clear();
        if (!folder.isEmpty())
            ListFolder(folder);
    }
    // Just the model is refreshed here; the completer attached to the line edit reacts to the
    // typing itself.
    UpdateSuggestions(false);
}

void CAddressBar::ListFolder(const QString& folder) {
    const quint64 generation = ++m_listGeneration;
    QPointer<CAddressBar> self(this);
    // On a pool thread: a network or sleeping disk may take long to list. The answer comes back
    // through the application object, and is dropped when the bar is gone or has moved on.
    detached::Run([self, generation, folder] {
        QStringList names;
        fs::ListDir(folder, [&names](const fs::DirEntry& e) {
            if (e.st.IsDirLike())
                names.append(e.name);
            // Returning false ends the reading at the cap. The cap applies before the sort, so a
            // larger folder offers the names that were read first, not the first in the alphabet.
            return names.size() < kMaxFolderNames;
        });
        names.sort(Qt::CaseInsensitive);
        detached::PostToUi([self, generation, folder, names] {
            // Tested on the UI thread, where widgets are destroyed, so the bar cannot go away
            // between the test and the call. The pool thread just carries the pointer along.
            if (self)
                self->OnFolderListed(generation, folder, names);
        });
    });
}

void CAddressBar::OnFolderListed(quint64 generation, const QString& folder, const QStringList& names) {
    // Both tests are needed. Going from folder A to B and back to A makes an old answer for A
    // match by folder but not by generation; text with no folder to list empties m_listedFolder
    // without raising the generation.
    if (generation != m_listGeneration || folder != m_listedFolder)
        return;
    m_folderNames = names;
    // The answer may come after the user has left the bar, and a pop-up must not open then. The
    // combo box is the focus proxy of its line edit, so its own hasFocus covers typing.
    UpdateSuggestions(hasFocus());
    emit suggestionsReady();
}

void CAddressBar::UpdateSuggestions(bool show) {
    // The folder names follow the text as typed ("~/Do" offers "~/Documents", "sub/x" offers
    // "sub/xyz"); hidden folders only once the name typed starts with ".".
    const QString text = lineEdit()->text();
    const qsizetype slash = text.lastIndexOf(u'/');
    // "sub/x" splits into "sub/" and "x", so the name "xyz" is offered as "sub/xyz". Without a
    // slash the index is -1, the folder part is empty and the whole text is the name.
    const QString typedFolder = text.left(slash + 1);
    const QString typedName = text.mid(slash + 1);
    const bool hidden = typedName.startsWith(u'.');
    QStringList list;
    QSet<QString> seen;
    // Visited folders go in unfiltered, since the completer matches them against its prefix; seen
    // keeps a folder that is also a listed name from appearing twice.
    for (const QString& entry : m_visited) {
        if (!seen.contains(entry)) {
            seen.insert(entry);
            list.append(entry);
        }
    }
    if (!m_listedFolder.isEmpty()) {
        for (const QString& name : m_folderNames) {
            if (!name.startsWith(typedName) || (name.startsWith(u'.') && !hidden))
                continue;
            const QString entry = typedFolder + name;
            if (!seen.contains(entry)) {
                seen.insert(entry);
                list.append(entry);
            }
        }
    }
    // An unchanged list returns before the model and the pop-up are touched, even when show is
    // true, so an open pop-up is not reset.
    if (list == m_suggestions->stringList())
        return;
    m_suggestions->setStringList(list);
    if (!show)
        return;
    // completionCount counts matches for the current prefix, so the prefix has to be set before it
    // is asked.
    m_completer->setCompletionPrefix(text);
    if (m_completer->completionCount() > 0)
        m_completer->complete();
    else
        m_completer->popup()->hide();
}

void CAddressBar::Submit(const QString& text) {
    // Unchanged text goes back to m_folder by its identifier. This matters for a virtual folder,
    // whose display name need not resolve to anything when read as typed text.
    if (text.trimmed() == m_shown) {
        emit locationEntered(m_folder, text);
        return;
    }
    address::Context context;
    context.current = m_folder;
    context.site = COption::Settings().addressBarSite != 0;
    context.volumes = vol::CVolumeTable::Instance().Volumes();
    const address::Outcome o = address::Resolve(text, context);
    switch (o.action) {
    case address::Action::Navigate:
        // Returns without restoring the text: what was typed stays until the pane enters the
        // folder and calls SetFolder.
        emit locationEntered(o.folder, text);
        return;
    case address::Action::OpenItem:
        // The file opens in its application; the bar goes on showing its folder.
        launcher::ILauncher::Current().Open(o.path, fs::Parent(o.path));
        break;
    case address::Action::OpenUrl:
        launcher::ILauncher::Current().OpenUrl(o.url);
        return;
    case address::Action::Message:
        IPrompt::Current().Ask(o.message, IPrompt::Ok, IPrompt::Error);
        emit locationInvalid(text);
        break;
    case address::Action::Nothing:
        break;
    }
    // Reached after a file, a message or no action. With the site setting off the folder's text
    // comes back; with it on the typed text stays.
    if (!context.site) {
        setEditText(m_shown);
        lineEdit()->setCursorPosition(0);
    }
}

void CAddressBar::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !view()->isVisible()) {
        // The text as it stands: what was typed, or the suggestion the user moved to. Accepted,
        // so that the pop-up does not complete anything after it.
        event->accept();
        // Hidden before Submit, which may put up a message or start another application.
        m_completer->popup()->hide();
        Submit(lineEdit()->text());
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        m_completer->popup()->hide();
        setEditText(m_shown);
        return;
    }
    QComboBox::keyPressEvent(event);
}
