#pragma once

#include "platform/namespace/ItemIdList.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <optional>

class QComboBox;

// "경로 이동": asks for a path to open in the active pane, offering the last 20 paths that opened
// (profile section "Settings\GoPath", values "Path00".."Path19", newest first; a path may stand
// there twice). The history completes what is typed in a list below the field, never in the
// field itself: Enter goes where the typed text says. Modal. UI thread.
class CGoPathDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxText = 512;

    explicit CGoPathDlg(QWidget* parent = nullptr);

    // Runs the dialog and hands the confirmed text to go; only a text that go opened (returns
    // true for) is remembered. False when cancelled or when go failed.
    static bool Ask(QWidget* parent, const std::function<bool(const QString&)>& go);

    // Takes the text (and which history entry it is, when one was chosen) and ends with OK.
    void accept() override;
    // Puts the confirmed text on top of the history and writes it (after it opened).
    void Remember();

    const QString& Text() const { return m_text; }
    QComboBox* Combo() const { return m_combo; }

    // Where a confirmed text leads, read as the address bar reads a location (a path, "~", a path
    // relative to base, a virtual folder's name): the folder to open and, when the text names a
    // file, that file (to be selected there). nullopt when it names nothing that exists.
    struct Target {
        ns::ItemIdList folder;
        QString selectPath;
    };
    static std::optional<Target> Resolve(const QString& text, const ns::ItemIdList& base);

private:
    QStringList m_history;
    QString m_text;
    int m_chosen = -1; // the history entry confirmed as it stood, -1 for a typed text
    QComboBox* m_combo = nullptr;
};
