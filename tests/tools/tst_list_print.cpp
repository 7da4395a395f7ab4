// The list printing layout: the pagination rule, columns cut at the right edge, and real PDF
// files (QPdfWriter, the same paged device a printer is) read back with pdftotext: page count,
// title, headers, rows in the list's order, the footer, a right-aligned size column, an empty list.
#include "util/ChildProcess.h"
#include "util/TestFiles.h"

#include "tools/CListCtrlPrint.h"

#include <QGuiApplication>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTest>

using testutil::TempDir;

namespace {

PrintTable Table(int rows) {
    PrintTable t;
    t.title = QStringLiteral("/home/사용자/문서");
    t.footer = QStringLiteral("Orvane");
    t.columns = {{QStringLiteral("이름"), 200, Qt::AlignLeft},
                 {QStringLiteral("크기"), 80, Qt::AlignRight},
                 {QStringLiteral("종류"), 120, Qt::AlignLeft}};
    for (int i = 0; i < rows; ++i)
        t.rows.push_back({QStringLiteral("row%1.txt").arg(i, 3, 10, QLatin1Char('0')),
                          QStringLiteral("%1 KB").arg(i % 2 ? 1234567 : 5), QStringLiteral("텍스트")});
    return t;
}

// Prints to a PDF file and returns pdftotext's words with their boxes ("-bbox").
bool PrintPdf(const PrintTable& table, const QString& file, int* pages) {
    QPdfWriter pdf(file);
    pdf.setResolution(300);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    CListCtrlPrint print(table);
    const bool ok = print.Print(&pdf);
    *pages = print.PageCount();
    return ok;
}

struct Word {
    double xMin, xMax, yMin;
    QString text;
};

QList<Word> Words(const QString& pdf, int page) {
    const auto run = testutil::RunTool(
        QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                      QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    QList<Word> out;
    for (auto it = word.globalMatch(QString::fromUtf8(run.out)); it.hasNext();) {
        const auto m = it.next();
        out.append(
            {m.captured(1).toDouble(), m.captured(3).toDouble(), m.captured(2).toDouble(), m.captured(4)});
    }
    return out;
}

QString Text(const QString& pdf) {
    return QString::fromUtf8(
        testutil::RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
            .out);
}

} // namespace

class TestListPrint : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (!testutil::HasTool(QStringLiteral("pdftotext")))
            QSKIP("pdftotext (poppler-utils) is not installed");
    }

    void pagination_data() {
        QTest::addColumn<int>("body");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<int>("pages");
        QTest::newRow("no rows, no page") << 1000 << 100 << 0 << 9 << 0;
        QTest::newRow("one full page") << 1000 << 100 << 9 << 9 << 1;
        QTest::newRow("one row over") << 1000 << 100 << 10 << 9 << 2;
        QTest::newRow("a part line is not a line") << 1099 << 100 << 18 << 9 << 2;
    }
    void pagination() {
        QFETCH(int, body);
        QFETCH(int, line);
        QFETCH(int, rows);
        QFETCH(int, perPage);
        QFETCH(int, pages);
        const auto p = CListCtrlPrint::Paginate(body, line, rows);
        QCOMPARE(p.rowsPerPage, perPage);
        QCOMPARE(p.pages, pages);
    }

    // 250 rows: several pages, each with the title, the headers and its footer; every row once, in
    // order.
    void pagesOfALongList() {
        TempDir dir;
        const QString file = fs::Join(dir.path(), QStringLiteral("list.pdf"));
        int pages = 0;
        QVERIFY(PrintPdf(Table(250), file, &pages));
        QVERIFY(pages >= 2);
        const QString text = Text(file);
        QCOMPARE(text.count(u'\f'), pages); // pdftotext ends each page with a form feed
        const QStringList pageTexts = text.split(u'\f');
        for (int p = 0; p < pages; ++p) {
            const QString& page = pageTexts.at(p);
            QVERIFY2(page.contains(QStringLiteral("/home/사용자/문서")), qPrintable(page.left(200)));
            QVERIFY(page.contains(QStringLiteral("이름")) && page.contains(QStringLiteral("크기")));
            QVERIFY(page.contains(QStringLiteral("Orvane")));
            // (pdftotext reads the blanks between Hangul and digits back as "?": Qt's PDF writer
            // maps the fallback font's blank to no character.)
            const QRegularExpression footer(QStringLiteral("페이지.%1./.%2").arg(p + 1).arg(pages));
            QVERIFY2(page.contains(footer), qPrintable(page.right(300)));
        }
        static const QRegularExpression row(QStringLiteral("row(\\d{3})\\.txt"));
        QList<int> seen;
        for (auto it = row.globalMatch(text); it.hasNext();)
            seen << it.next().captured(1).toInt();
        QCOMPARE(seen.size(), 250);
        for (int i = 0; i < 250; ++i)
            QCOMPARE(seen.at(i), i);
    }

    // The size column's texts end at one x, the names start at one x.
    void rightAlignedColumn() {
        TempDir dir;
        const QString file = fs::Join(dir.path(), QStringLiteral("list.pdf"));
        int pages = 0;
        QVERIFY(PrintPdf(Table(6), file, &pages));
        QCOMPARE(pages, 1);
        QList<double> unitEnds, nameStarts, numberEnds;
        for (const Word& w : Words(file, 1)) {
            if (w.text == QLatin1String("KB"))
                unitEnds << w.xMax;
            else if (w.text.startsWith(QLatin1String("row")))
                nameStarts << w.xMin;
            else if (w.text == QLatin1String("5") || w.text == QLatin1String("1234567"))
                numberEnds << w.xMin;
        }
        QCOMPARE(unitEnds.size(), 6);
        QCOMPARE(nameStarts.size(), 6);
        for (double x : unitEnds)
            QVERIFY(qAbs(x - unitEnds.first()) < 0.5);
        for (double x : nameStarts)
            QVERIFY(qAbs(x - nameStarts.first()) < 0.5);
        QVERIFY(qAbs(numberEnds.at(0) - numberEnds.at(1)) > 10); // short and long numbers start apart
    }

    // Columns past the page are cut at the body's right edge; the first column keeps some width.
    void tooManyColumnsAreCut() {
        PrintTable t = Table(3);
        for (int i = 0; i < 12; ++i)
            t.columns.push_back({QStringLiteral("열%1").arg(i), 300, Qt::AlignLeft});
        TempDir dir;
        QPdfWriter pdf(fs::Join(dir.path(), QStringLiteral("wide.pdf")));
        pdf.setResolution(300);
        CListCtrlPrint print(t);
        print.Prepare(&pdf);
        const QRect body = print.BodyRect();
        QVERIFY(print.CellRect(0, 0, 10).width() > 0);
        for (int c = 0; c < int(t.columns.size()); ++c)
            QVERIFY(print.CellRect(c, 0, 10).right() <= body.right());
        QVERIFY(print.CellRect(int(t.columns.size()) - 1, 0, 10).width() <= 0);
    }

    // An empty list gives no page: nothing is printed.
    void emptyListPrintsNothing() {
        TempDir dir;
        const QString file = fs::Join(dir.path(), QStringLiteral("empty.pdf"));
        int pages = -1;
        QVERIFY(!PrintPdf(Table(0), file, &pages));
        QCOMPARE(pages, 0);
    }
};

QTEST_MAIN(TestListPrint)
#include "tst_list_print.moc"
