/*
 * Builds a page from a table of label, key and field, with one check box per entry in list order,
 * bound through BindCheck.
 */
#include "CCheckListPage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

CCheckListPage::CCheckListPage(int group, const QString& title, const QList<Check>& checks, QWidget* parent)
    : COptionPage(group, parent) {
    QBoxLayout* page = PageLayout();
    auto* box = new QVBoxLayout(AddGroup(page, title));
    for (const Check& check : checks)
        box->addWidget(BindCheck(check.label, check.key, check.field));
    page->addStretch();
    WatchControls();
}
