// Orvane: the program's entry point. Chooses the display, starts the image library before any
// thread exists, runs the application object, and serves the two modes used by the tests:
//   --self-test             builds the main window, then runs the exit path and quits with 0
//   --screenshot FILE [DIR] saves a PNG of the main window and quits
#include "BuildInfo.h"
#include "app/ui/CExplorerApp.h"
#include "app/ui/CMainFrame.h"
#include "controls/ui/CContextMenuKey.h"
#include "controls/ui/CMessageBoxPrompt.h"
#include "controls/ui/CWindowBackground.h"
#include "controls/ui/QtTranslations.h"
#include "fileops/CFileOpThread.h"
#include "pictures/CImageLib.h"
#include "platform/PathCodec.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QPixmap>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

bool HasFlag(int argc, char** argv, const char* flag) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], flag) == 0)
            return true;
    return false;
}

// The program runs on X11 (or XWayland) unless the user chose a platform. Without any display the
// test modes draw offscreen; an ordinary start says plainly why no window can appear.
bool ChoosePlatform(bool headlessAllowed) {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return true;
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        if (!qEnvironmentVariableIsEmpty("DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "xcb");
        return true;
    }
    if (headlessAllowed) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return true;
    }
    std::fprintf(stderr, "Orvane: 창을 띄울 화면이 없습니다 (DISPLAY가 설정되어 있지 않습니다).\n"
                         "Orvane: there is no display to show the window on (DISPLAY is not set).\n");
    return false;
}

// The test modes run without anyone to answer: what would be a message box goes to standard error
// (with the answer a closed box gives), so that a message at exit cannot hold the run.
class CStderrPrompt : public IPrompt {
public:
    Answer Ask(const QString& text, Buttons buttons, Icon, bool) override {
        std::fprintf(stderr, "Orvane: %s\n", qPrintable(text));
        return buttons == Ok ? AnswerOk : (buttons == YesNo ? AnswerNo : AnswerCancel);
    }
};

#ifdef ORVANE_TEST_SEAMS
// Builds with tests only: ORVANE_TEST_COPY_DELAY_MS=n makes every chunk a copy writes take n ms
// longer, so that the program-level tests can close the window or end the session while a copy
// of a modest file is still running.
void InstallTestSeams() {
    const int delay = qEnvironmentVariableIntValue("ORVANE_TEST_COPY_DELAY_MS");
    if (delay <= 0)
        return;
    static fileop::FileOpHooks hooks;
    hooks.afterChunk = [delay](const QString&, std::int64_t) {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    };
    CFileOpThread::SetHooksForTesting(&hooks);
}
#endif

} // namespace

int main(int argc, char** argv) {
    const bool selfTest = HasFlag(argc, argv, "--self-test");
    const bool screenshot = HasFlag(argc, argv, "--screenshot");
    if (!ChoosePlatform(selfTest || screenshot))
        return 2;

    CImageLib::Init(argv[0]);
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvane"));
    QApplication::setOrganizationName(QStringLiteral("Orvane"));
    QApplication::setApplicationVersion(QStringLiteral("1.70"));
    QGuiApplication::setDesktopFileName(QStringLiteral(ORVANE_APP_ID)); // its desktop entry
    QApplication::setQuitOnLastWindowClosed(false);
    InstallQtTranslations(qapp);
    CContextMenuKey::Install(qapp);
    CWindowBackground::Install(qapp);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Orvane 파일 관리자"));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("self-test"), QStringLiteral("Build the main window, then quit.")});
    parser.addOption({QStringLiteral("screenshot"),
                      QStringLiteral("Save a picture of the main window and quit."), QStringLiteral("file")});
    parser.addPositionalArgument(QStringLiteral("folder"),
                                 QStringLiteral("The folder to open in pane #1 (a path or a file:// URL)."),
                                 QStringLiteral("[folder]"));
    parser.process(qapp);
    const QStringList positional = parser.positionalArguments();
    QString folder = positional.value(0);
    // The folder as the bytes given: the parser's text has lost bytes that are not UTF-8.
    for (int i = 1; i < argc && !folder.isEmpty(); ++i)
        if (QString::fromLocal8Bit(argv[i]) == folder) {
            folder = PathCodec::Decode(QByteArray(argv[i]));
            break;
        }

    CMessageBoxPrompt prompt;
    CStderrPrompt unattended;
    IPrompt::Install(selfTest || screenshot ? static_cast<IPrompt*>(&unattended) : &prompt);
    CExplorerApp::InstallSignalHandlers();
#ifdef ORVANE_TEST_SEAMS
    InstallTestSeams();
#endif

    int rc = 0;
    {
        CExplorerApp app;
        app.SetOwnsImageLibrary(true);
        const CExplorerApp::StartResult started = app.Start(folder, !selfTest && !screenshot);
        if (started == CExplorerApp::SecondInstance) {
            CImageLib::Exit();
            IPrompt::Install(nullptr);
            return 0;
        }
        if (started == CExplorerApp::Failed) {
            CImageLib::Exit();
            IPrompt::Install(nullptr);
            return 1;
        }
        prompt.SetParent(app.MainFrame());

        if (selfTest || screenshot) {
            // Let the window lay itself out and paint once.
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            if (screenshot) {
                const QString file = parser.value(QStringLiteral("screenshot"));
                const QPixmap pm = app.MainFrame()->grab();
                if (pm.isNull() || !pm.save(file, "PNG")) {
                    std::fprintf(stderr, "Orvane: could not save the screenshot to %s\n", qPrintable(file));
                    rc = 1;
                }
            }
        } else {
            rc = QApplication::exec();
        }
        app.Shutdown();
    }
    IPrompt::Install(nullptr);
    return rc;
}
