#pragma once

#include "COptionPage.h"

// A page that is one titled box of check boxes, each bound to a field: "자동 갱신", "분할 창" and
// "파일 수집". UI thread.
class CCheckListPage : public COptionPage {
    Q_OBJECT
public:
    struct Check {
        QString label;
        const char* key;
        int CSetting::*field;
    };

    CCheckListPage(int group, const QString& title, const QList<Check>& checks, QWidget* parent = nullptr);
};
