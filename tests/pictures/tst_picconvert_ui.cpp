// The conversion dialog offscreen: the pictures of a selection, the format list, the empty case,
// a run on its worker with a colour-depth question answered once for all, the button that stops,
// and the dialog that cannot be closed while it runs.
#include "pictures/ui/CPicConDlg.h"
#include "pictures/ui/CPicConOptDlg.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace {
int Format(const char* name) {
    for (int i = 0; i < CImageLib::FormatCount(); ++i)
        if (CImageLib::FormatShortName(i) == QLatin1String(name))
            return i;
    return -1;
}
// Each pixel's red and green tell its column and row at the sizes used here, so a 40x30 picture
// has 1200 colours and cannot go into a GIF palette without a question.
bool SavePng(const QString& path, int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 4, y * 4, (x * y) % 256));
    return CImageLib::Save(path, ImageBitmap::FromImage(img), CImageLib::DefaultSaveParams(Format("png"))) ==
           0;
}
} // namespace

// The scripted prompt stands in for real message boxes and keeps their texts in asked. It and the
// folder are shared by all tests with no clean-up between them, so tests use different file names
// and clear asked before they check it.
class TestPicConvertUi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(CImageLib::Init("tst_picconvert_ui"));
        IPrompt::Install(&m_prompt);
    }
    // The prompt is a member of this object, so it is uninstalled before the object goes away.
    void cleanupTestCase() { IPrompt::Install(nullptr); }
    void listsOnlyPictures();
    void emptySelectionSaysSo();
    void runsOnItsWorker();
    void failuresAreCountedAndNamed();
    void optionsOfAFormat();

private:
    CScriptedPrompt m_prompt;
    QTemporaryDir m_dir;
};

void TestPicConvertUi::listsOnlyPictures() {
    const QString a = m_dir.path() + "/a.png", b = m_dir.path() + "/b.png", t = m_dir.path() + "/t.txt";
    QVERIFY(SavePng(a, 20, 20));
    QVERIFY(SavePng(b, 20, 20));
    QCOMPARE(fs::CreateFileExclusive(t, "text"), 0);
    // The folder itself is passed as well, though it holds a.png and b.png: it is neither counted
    // as a picture nor searched, so the two files are listed once and in the order given.
    CPicConDlg dlg({a, t, b, m_dir.path()});
    QCOMPARE(dlg.Pictures(), (QStringList{a, b}));
    QCOMPARE(dlg.CountLine()->text(), QString("총 2개의 이미지 파일이 있습니다."));
    QVERIFY(dlg.KeepSource()->isChecked());
    QCOMPARE(dlg.FormatList()->itemText(0), QString("[1] Joint Photographic Experts Group (jpeg)"));
    for (int i = 0; i < dlg.FormatList()->count(); ++i)
        QVERIFY(!dlg.FormatList()->itemText(i).contains("(ico)"));
}

void TestPicConvertUi::emptySelectionSaysSo() {
    CPicConDlg dlg({m_dir.path() + "/none.txt"});
    QCOMPARE(dlg.CountLine()->text(), QString("총 0개의 이미지 파일이 있습니다."));
    m_prompt.asked.clear();
    // With nothing to convert, this must show one message and start no worker.
    dlg.Convert();
    QCOMPARE(m_prompt.asked, QStringList{"이미지 파일 목록이 없습니다."});
    QVERIFY(!dlg.IsRunning());
}

void TestPicConvertUi::runsOnItsWorker() {
    QStringList sources;
    for (int i = 0; i < 3; ++i) {
        sources << m_dir.path() + QStringLiteral("/run%1.png").arg(i);
        QVERIFY(SavePng(sources.last(), 40, 30));
    }
    CPicConDlg dlg(sources);
    dlg.show();
    // The entries read "[n] long name (short name)", so searching with the brackets matches the
    // short name only.
    dlg.FormatList()->setCurrentIndex(dlg.FormatList()->findText("(gif)", Qt::MatchContains));
    int asked = 0;
    bool closedWhileRunning = false;
    QString buttonWhileRunning;
    // The answer goes back twice: as the return value for this picture, and through the reference,
    // where applyToAll lets it stand for the later ones. Hence one question for three pictures.
    dlg.SetAsker([&](const QString&, DepthChoice& remembered) -> std::optional<DepthChoice> {
        ++asked;
        // The worker waits for this answer: the dialog is running and refuses to close.
        buttonWhileRunning = dlg.ConvertButton()->text();
        // Closing is tried from inside the question, when the run is certain to be unfinished. The
        // visibility is read at once, and the buttons and flags are checked only after the run.
        dlg.reject();
        closedWhileRunning = !dlg.isVisible();
        remembered.kind = 2;
        remembered.index = 6;
        remembered.applyToAll = true;
        return remembered;
    });
    dlg.Convert();
    // Convert returns while the run is still going on, so the running state and the locked format
    // list can be seen here.
    QVERIFY(dlg.IsRunning());
    QVERIFY(!dlg.FormatList()->isEnabled());
    // The wait keeps the event loop turning, which lets the worker's question and its end reach
    // the dialog; a plain blocking wait would hold both up.
    QTRY_VERIFY(!dlg.IsRunning());
    QCOMPARE(asked, 1);
    QCOMPARE(buttonWhileRunning, QString("중지"));
    QVERIFY(!closedWhileRunning);
    QCOMPARE(dlg.LastResult().converted, 3);
    QCOMPARE(dlg.CountLine()->text(), QString("3개 이미지가 변환되었습니다."));
    QCOMPARE(dlg.ConvertButton()->text(), QString("변환(&C)"));
    QVERIFY(dlg.FormatList()->isEnabled());
    for (int i = 0; i < 3; ++i)
        QVERIFY(fs::Exists(m_dir.path() + QStringLiteral("/run%1.gif").arg(i)));
}

// A picture that cannot be converted is not left out silently: the count line says how many
// failed, and a message names each with its reason.
void TestPicConvertUi::failuresAreCountedAndNamed() {
    const QString good = m_dir.path() + "/good.png", cut = m_dir.path() + "/손상.png";
    QVERIFY(SavePng(good, 40, 30));
    QVERIFY(SavePng(cut, 40, 30));
    QByteArray bytes;
    QCOMPARE(fs::ReadFile(cut, bytes), 0);
    QCOMPARE(fs::Unlink(cut), 0);
    // The header and the start of the data: known as a picture, but its data are cut off.
    QCOMPARE(fs::CreateFileExclusive(cut, bytes.left(bytes.size() / 2)), 0);
    CPicConDlg dlg({good, cut});
    QCOMPARE(dlg.Pictures().size(), 2);
    dlg.FormatList()->setCurrentIndex(dlg.FormatList()->findText("(bmp)", Qt::MatchContains));
    m_prompt.asked.clear();
    dlg.Convert();
    QTRY_VERIFY(!dlg.IsRunning());
    QCOMPARE(dlg.LastResult().converted, 1);
    QCOMPARE(dlg.CountLine()->text(), QString("1개 이미지가 변환되었습니다. (실패: 1개)"));
    // One message for the whole run, not one per picture.
    QCOMPARE(m_prompt.asked.size(), 1);
    QVERIFY2(m_prompt.asked[0].startsWith("1개 이미지를 변환하지 못했습니다.") &&
                 m_prompt.asked[0].contains("손상.png: "),
             qPrintable(m_prompt.asked[0]));
    // Made-up failures are enough, as the message is built from the list alone. Names 0 to 14 are
    // the fifteen shown, and 15 to 19 become the "5 more" at the end.
    QList<CPicConverter::Failure> many;
    for (int i = 0; i < 20; ++i)
        many.append({QStringLiteral("/p/%1.png").arg(i), CImageLib::ErrData, 0});
    const QString text = CPicConDlg::FailureMessage(many);
    QVERIFY(text.startsWith("20개 이미지를 변환하지 못했습니다."));
    QVERIFY(text.contains("14.png") && !text.contains("15.png") && text.endsWith("... 외 5개"));
}

void TestPicConvertUi::optionsOfAFormat() {
    SaveParams p = CImageLib::DefaultSaveParams(Format("jpeg"));
    p.quality = 40;
    // The second argument comes back unchanged from LosslessOption below, as nothing in the dialog
    // alters it.
    CPicConOptDlg dlg(p, 1, 7);
    auto* quality = dlg.findChild<QSpinBox*>("quality");
    QVERIFY(quality);
    QCOMPARE(quality->value(), 40);
    QVERIFY(dlg.findChild<QCheckBox*>("progressive"));
    QVERIFY(!dlg.findChild<QCheckBox*>("interlace")); // not a JPEG option
    quality->setValue(90);
    dlg.findChild<QCheckBox*>("progressive")->setChecked(true);
    // The edited values are read after accept, as a caller would do once the dialog has closed.
    dlg.accept();
    QCOMPARE(dlg.Params().quality, 90);
    QVERIFY(dlg.Params().progressive);
    QCOMPARE(dlg.LosslessOption(), 1);
    QVERIFY(!CPicConOptDlg::HasOptions(Format("ppm")));
    // TIFF: the compression list maps to the library's values.
    CPicConOptDlg tiff(CImageLib::DefaultSaveParams(Format("tiff")), 0, -1);
    auto* list = tiff.findChild<QComboBox*>("tiffCompression");
    QVERIFY(list);
    // A position in the list is not the library's value: entry 5 stands for compression 9.
    list->setCurrentIndex(5);
    tiff.accept();
    QCOMPARE(tiff.Params().compression, 9);
}

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestPicConvertUi)
#include "tst_picconvert_ui.moc"
