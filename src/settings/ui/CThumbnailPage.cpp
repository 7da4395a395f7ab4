#include "CThumbnailPage.h"

#include "filelist/CThumbWorker.h"
#include "pictures/CImageLib.h"
#include "platform/IPrompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

CThumbnailPage::CThumbnailPage(QWidget* parent) : COptionPage(5, parent) {
    QSpinBox* width = BindSpin(50, 300, "Width", &CSetting::thumbWidth);
    QSpinBox* height = BindSpin(50, 300, "Height", &CSetting::thumbHeight);
    QCheckBox* cache = BindCheck(QStringLiteral("캐쉬 저장(&S)"), "Save Chache", &CSetting::thumbSaveCache);
    QComboBox* priority = BindCombo({QStringLiteral("낮음"), QStringLiteral("보통"), QStringLiteral("높음")},
                                    "Priority", &CSetting::thumbPriority);
    QCheckBox* byExtension = BindCheck(QStringLiteral("확장자로만 해석(성능 향상)(&E)"), "Load Only Ext",
                                       &CSetting::thumbLoadOnlyExt);

    QBoxLayout* page = PageLayout();
    auto* size = new QGridLayout(AddGroup(page, QStringLiteral("크기")));
    const auto addRow = [size](int row, const QString& text, QWidget* control) {
        auto* label = new QLabel(text);
        label->setBuddy(control);
        size->addWidget(label, row, 0);
        size->addWidget(control, row, 1);
        size->addWidget(new QLabel(QStringLiteral("픽셀 (50~300)")), row, 2);
    };
    addRow(0, QStringLiteral("너비"), width);
    addRow(1, QStringLiteral("높이"), height);
    size->setColumnStretch(3, 1);

    auto* work = new QGridLayout(AddGroup(page, QStringLiteral("처리")));
    auto* priorityLabel = new QLabel(QStringLiteral("우선 순위(&P):"));
    priorityLabel->setBuddy(priority);
    work->addWidget(priorityLabel, 0, 0);
    work->addWidget(priority, 0, 1);
    work->addWidget(cache, 1, 0, 1, 3);
    work->addWidget(byExtension, 2, 0, 1, 3);
    m_purge = new QPushButton(QStringLiteral("캐쉬 정리(&C)"), this);
    m_purge->setObjectName(QStringLiteral("purgeCache"));
    m_clear = new QPushButton(QStringLiteral("캐쉬 지우기(&C)"), this);
    m_clear->setObjectName(QStringLiteral("clearCache"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_purge);
    buttons->addWidget(m_clear);
    buttons->addStretch();
    work->addLayout(buttons, 3, 0, 1, 3);
    connect(m_purge, &QPushButton::clicked, this, [] {
        // Entries of pictures that no longer exist; the next save writes the smaller cache.
        CThumbWorker::Instance().PurgeMissing();
    });
    connect(m_clear, &QPushButton::clicked, this, [] { CThumbWorker::Instance().ClearCache(); });
    work->setColumnStretch(2, 1);

    QGroupBox* formatsBox = AddGroup(page, QStringLiteral("읽을 수 있는 그림 형식"));
    auto* formats = new QVBoxLayout(formatsBox);
    m_formats = new QListWidget(this);
    m_formats->setObjectName(QStringLiteral("formatList"));
    m_formats->setSelectionMode(QAbstractItemView::NoSelection);
    m_formats->setFocusPolicy(Qt::NoFocus);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("formatCount"));
    formats->addWidget(m_formats, 1);
    formats->addWidget(m_count);
    page->setStretch(page->indexOf(formatsBox), 1);
    FillFormats();

    WatchControls();
}

void CThumbnailPage::FillFormats() {
    int readable = 0;
    for (int i = 0; i < CImageLib::FormatCount(); ++i) {
        if (!CImageLib::FormatReadable(i))
            continue;
        QString name = CImageLib::FormatDescription(i);
        if (name.isEmpty())
            name = CImageLib::FormatShortName(i);
        m_formats->addItem(QStringLiteral("%1 (*.%2)").arg(name, CImageLib::FormatExtension(i)));
        ++readable;
    }
    m_count->setText(QStringLiteral("%1 여종").arg(readable));
}
