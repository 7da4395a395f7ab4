// Another program for the drop window's test: a small window that starts a drag of the files
// named on its command line when pressed (offering only a copy, as many programs do), through the
// X server's own drag-and-drop protocol.
#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

class CSource : public QLabel {
public:
    explicit CSource(QList<QUrl> urls) : QLabel(QStringLiteral("drag me")), m_urls(std::move(urls)) {
        setWindowTitle(QStringLiteral("drag-source"));
        setFixedSize(120, 60);
    }

protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls(m_urls);
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
    }

private:
    QList<QUrl> m_urls;
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QList<QUrl> urls;
    for (const QString& a : app.arguments().mid(1))
        urls << (a.contains(QLatin1String("://")) ? QUrl(a) : QUrl::fromLocalFile(a));
    CSource w(urls);
    w.move(0, 0);
    w.show();
    return app.exec();
}
