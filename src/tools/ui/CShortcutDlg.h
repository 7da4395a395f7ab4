#pragma once

#include "tools/DesktopShortcut.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

// "바로 가기 만들기": makes a shortcut (a desktop entry, see shortcut::Write) in a folder to a typed
// or browsed target: a file, a folder, a network computer (smb://host) or an address, with a
// working folder, hot key, window state and description. Hot key and window state have no place in
// a desktop entry: they are kept for the program's own use, and the fields say so. Modal; UI
// thread.
class CShortcutDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxText = 260;

    explicit CShortcutDlg(const QString& folder, QWidget* parent = nullptr);

    // A browsed item: what it is called and where it is.
    struct Browsed {
        QString displayName;
        QString target;
    };
    enum BrowseKind { BrowseFile, BrowseFolder, BrowseComputer };
    // "찾아보기": fills the name and the target from a browsed item.
    void Browse(BrowseKind kind);
    // Tests answer the browse dialogs through this.
    std::function<std::optional<Browsed>(BrowseKind kind)> browse;

    shortcut::Spec Spec() const;
    // The file written by the last accepted OK.
    QString WrittenFile() const { return m_written; }
    // "확인": checks, asks before replacing, writes; closes when the shortcut was written.
    void accept() override;

    QLineEdit* NameEdit() const { return m_name; }
    QLineEdit* TargetEdit() const { return m_target; }
    QLineEdit* WorkingFolderEdit() const { return m_workingFolder; }
    QLineEdit* HotKeyEdit() const { return m_hotKey; }
    QComboBox* ShowBox() const { return m_show; }
    QLineEdit* DescriptionEdit() const { return m_description; }

private:
    std::optional<Browsed> AskBrowse(BrowseKind kind);

    QString m_folder;
    QString m_written;
    QLineEdit* m_name;
    QLineEdit* m_target;
    QLineEdit* m_workingFolder;
    QLineEdit* m_hotKey;
    QComboBox* m_show;
    QLineEdit* m_description;
};
