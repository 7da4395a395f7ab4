// The checksum dialogs run without a screen (offscreen), for the side-by-side measurements: the
// time of a run through the very worker the dialog starts, its progress and its result included.
//   orvane-dialog-run sfv OUTPUT FILES...   an SFV list through "CRC Checksum 생성"
//   orvane-dialog-run verify BASE LIST...   lists checked through "CRC checksum 검사"
// An existing OUTPUT is replaced (the dialog's question answered yes). Exit code 0 when the run
// listed or matched everything.
#include "checksum/ui/CCRCCheckDlg.h"
#include "checksum/ui/CCRCDlg.h"
#include "platform/IPrompt.h"
#include "platform/PathCodec.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include <cstdio>

namespace {

class CYesPrompt : public IPrompt {
public:
    Answer Ask(const QString& text, Buttons, Icon, bool) override {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return AnswerYes;
    }
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The dialogs keep their state in the profile: a run of the benchmark never touches the user's.
    QTemporaryDir home;
    if (qEnvironmentVariableIsEmpty("ORVANE_HOME"))
        qputenv("ORVANE_HOME", QFile::encodeName(home.path()));
    QApplication app(argc, argv);
    CYesPrompt prompt;
    IPrompt::Install(&prompt);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3 || (args[0] != QLatin1String("sfv") && args[0] != QLatin1String("verify"))) {
        std::fprintf(stderr, "usage: orvane-dialog-run sfv OUTPUT FILES... | verify BASE LIST...\n");
        return 2;
    }
    QEventLoop loop;
    QString status;
    bool ok = false;
    if (args[0] == QLatin1String("sfv")) {
        CCRCDlg dlg;
        for (const QString& f : args.mid(2))
            dlg.AddFile(f);
        dlg.SetOutputPath(args[1]);
        QObject::connect(&dlg, &CCRCDlg::runFinished, &loop, &QEventLoop::quit);
        dlg.show();
        dlg.StartOrStop();
        if (dlg.IsBusy())
            loop.exec();
        status = dlg.StatusText();
        ok = dlg.result() == QDialog::Accepted;
    } else {
        CCRCCheckDlg dlg(args[1]);
        for (const QString& l : args.mid(2))
            dlg.AddChecksumFile(l);
        QObject::connect(&dlg, &CCRCCheckDlg::runFinished, &loop, &QEventLoop::quit);
        dlg.show();
        dlg.StartOrStop();
        if (dlg.IsBusy())
            loop.exec();
        status = dlg.StatusText();
        ok = status.contains(QStringLiteral("오류: 0, 실패: 0"));
    }
    std::printf("%s\n", qPrintable(status));
    return ok ? 0 : 1;
}
