#pragma once

#include "filelist/CFilterTable.h"

#include <QDialog>

class CColorButton;
class QLineEdit;
class QListWidget;

// "필터링 설정": edits one extension group (a new one or a copy of one of the table): its name,
// its extensions (fixed for the folder and all-files groups), its colour (chosen or typed) and
// its custom icon. "확인" refuses a name that the filter file could not keep or that another
// group has, saying why. UI thread.
class CExtFltDlg : public QDialog {
    Q_OBJECT
public:
    // others: the table the group belongs to, place: its place there (-1 for a new group).
    CExtFltDlg(const FilterEntry& entry, const QList<FilterEntry>& others, int place,
               QWidget* parent = nullptr);

    FilterEntry Entry() const { return m_entry; }

    QLineEdit* NameEdit() const { return m_name; }
    QLineEdit* ExtensionsEdit() const { return m_extensions; }
    QLineEdit* TypedColourEdit() const { return m_typed; }
    CColorButton* ColourButton() const { return m_colour; }
    QListWidget* IconList() const { return m_icons; }

    void accept() override;
    // Applies the typed colour; false (with a message) when it cannot be read.
    bool ApplyTypedColour();

private:
    FilterEntry m_entry;
    QList<FilterEntry> m_others;
    int m_place;
    QLineEdit* m_name;
    QLineEdit* m_extensions;
    CColorButton* m_colour;
    QLineEdit* m_typed;
    QListWidget* m_icons;
};
