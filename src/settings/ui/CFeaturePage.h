#pragma once

#include "COptionPage.h"

class QLineEdit;

// Page "기능": drive memory, menus, the folder-pane highlight, search results, and the separator
// used when names are copied. Group 3. UI thread.
class CFeaturePage : public COptionPage {
    Q_OBJECT
public:
    explicit CFeaturePage(QWidget* parent = nullptr);

    // The separator stored when the field is left empty: the escaped line end, four characters.
    static QString DefaultSeparator() { return QStringLiteral("\\r\\n"); }

protected:
    void LoadExtra(const CSetting& setting) override;
    void StoreExtra(CSetting& setting) override;

private:
    QLineEdit* m_separator;
};
