#pragma once

#include "platform/namespace/ItemIdList.h"

#include <QComboBox>
#include <QStringList>

#include <optional>

class QCompleter;
class QStringListModel;

// The address bar of a pane: an editable box that shows the folder of the pane (its path, or the
// name of a virtual folder) and hands a typed or chosen location to the pane. Its drop-down is
// the namespace as an indented tree: the desktop, its children, the drives under 내 컴퓨터, and
// the chain of folders down to the one shown.
//
// Enter does what address::Resolve decides for the text: a folder opens in the pane, a file in
// its application (the bar keeps its folder), a web address with "AddressBar Site" goes to the
// desktop, anything else is not found and says so. While the user types, a pop-up offers suggestions: the
// folders of the drop-down and the sub-folders of the folder being typed, read from the file
// system on a pool thread (a network folder may be slow). A suggestion is only taken when the
// user picks it (arrow keys or a click); nothing is completed behind the user's back. UI thread.
class CAddressBar : public QComboBox {
    Q_OBJECT
public:
    explicit CAddressBar(QWidget* parent = nullptr);
    ~CAddressBar() override;

    // The font of the options ("Custom Font"), or the default one.
    void ApplyFont();

    // Shows folder (after the pane entered it).
    void SetFolder(const ns::ItemIdList& folder, const QString& displayName);
    const ns::ItemIdList& Folder() const { return m_folder; }

    // The text of a location as the bar shows it.
    static QString TextOf(const ns::ItemIdList& folder, const QString& displayName);
    // Turns what the user typed into a location: a path ("~" is the home folder, a lone "\" is
    // "/", a relative path is taken inside 'base'), a "::{GUID}" name, or a virtual folder's
    // name. nullopt when it names nothing.
    static std::optional<ns::ItemIdList> Parse(const QString& text, const ns::ItemIdList& base);
    // The folder whose sub-folders complete the typed text: the part up to its last "/", taken as
    // Parse takes a path; "" when the text names no folder part to list.
    static QString FolderToList(const QString& typed, const ns::ItemIdList& base);

    // The drop-down's entries: indent level, text and parsing name (tests).
    struct Entry {
        int indent = 0;
        QString text;
        QString parsingName;
    };
    QList<Entry> Entries() const;
    static constexpr int IndentRole = Qt::UserRole + 1;

    // The pop-up of suggestions, and what it offers for the text typed now.
    QCompleter* Completer() const { return m_completer; }
    QStringList Suggestions() const;

    static constexpr int kMaxItems = 20;
    // Sub-folders offered for one folder at most: beyond that the user types more of the name.
    static constexpr int kMaxFolderNames = 5000;

signals:
    // The user asked for a location (Enter or a drop-down entry). text is what was typed.
    void locationEntered(const ns::ItemIdList& folder, const QString& text);
    // Enter on a text that names nothing.
    void locationInvalid(const QString& text);
    // The sub-folders of a typed folder have been read (the suggestions now hold them).
    void suggestionsReady();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Submit(const QString& text);
    void OnTextEdited(const QString& text);
    void ListFolder(const QString& folder);
    void OnFolderListed(quint64 generation, const QString& folder, const QStringList& names);
    void UpdateSuggestions(bool show);
    void BuildEntries();

    ns::ItemIdList m_folder;
    QString m_shown;
    QStringList m_visited; // the texts of the folders shown, most recent first
    QCompleter* m_completer = nullptr;
    QStringListModel* m_suggestions = nullptr;
    QString m_listedFolder;       // the folder whose names m_folderNames holds (or is reading)
    QStringList m_folderNames;    // its sub-folders, sorted
    quint64 m_listGeneration = 0; // answers of older readings are dropped
};
