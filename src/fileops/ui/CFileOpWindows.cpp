/*
 * Connects file operations to their windows. Install registers a factory that builds one session
 * object per operation; the session creates the progress window, and its Ask carries questions
 * from the worker to the UI thread, holding the progress window back meanwhile. Destroying the
 * session finishes the progress window.
 */
#include "CFileOpWindows.h"

#include "CFileOpProgressDlg.h"
#include "CFileOpQuestionDlg.h"

#include "fileops/AskOnUiThread.h"
#include "fileops/CFileOpThread.h"

using namespace fileop;

namespace {

// The windows of one operation; made and destroyed on the UI thread, Ask called on the worker.
class CFileOpSessionUi : public IFileOpUi {
public:
    CFileOpSessionUi(CFileOpThread& op, QWidget* owner) : m_owner(owner), m_stop(op.StopToken()) {
        if (!op.Request().Has(FOF_SILENT))
            m_progress = new CFileOpProgressDlg(op, owner);
    }
    ~CFileOpSessionUi() override {
        if (m_progress) {
            m_progress->Finish();
            m_progress->deleteLater();
        }
    }
    FileOpAnswer Ask(const FileOpQuestion& q) override {
        // The closure gets copies of guarded pointers, which turn null when their window is
        // destroyed. That is why progress is tested again after the question, whose event loop may
        // have run for long.
        QPointer<QWidget> owner = m_owner;
        QPointer<CFileOpProgressDlg> progress = m_progress;
        return AskOnUiThread<FileOpAnswer>(
            [q, owner, progress]() {
                QWidget* parent =
                    progress && progress->isVisible() ? static_cast<QWidget*>(progress) : owner.data();
                if (progress)
                    progress->HoldBack(true);
                const FileOpAnswer answer = CFileOpQuestionDlg::Ask(q, parent);
                if (progress)
                    progress->HoldBack(false);
                return answer;
            },
            m_stop, FileOpAnswer::Cancel);
    }

private:
    QPointer<QWidget> m_owner;
    QPointer<CFileOpProgressDlg> m_progress;
    std::stop_token m_stop;
};

} // namespace

void CFileOpWindows::Install(QWidget* owner) {
    // Guarded, because the factory outlives this call: if the owner is gone, later windows get a
    // null parent instead of a dangling one.
    QPointer<QWidget> guarded(owner);
    CFileOpThread::SetUiFactory(
        [guarded](CFileOpThread& op) { return std::make_unique<CFileOpSessionUi>(op, guarded.data()); });
}
