#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow w;
    if (app.arguments().contains("--self-test"))
        return 0;
    w.show();
    return app.exec();
}
