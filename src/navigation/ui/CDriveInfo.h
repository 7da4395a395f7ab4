#pragma once

#include <QWidget>

#include <algorithm>
#include <cstdint>

// The drive chart: a pie of the used (blue) and free (magenta) space, drawn counter-clockwise from
// three o'clock, then in grey the space that is neither (reserved, for the superuser), and a legend
// with the total, used and free sizes (and the kept space when there is any). Free is what the
// user can take. Nothing is drawn for a total of 0 (pseudo and fuse volumes report none). UI thread.
class CDriveInfo : public QWidget {
    Q_OBJECT
public:
    explicit CDriveInfo(QWidget* parent = nullptr);
    void SetSpace(std::uint64_t total, std::uint64_t used, std::uint64_t free);
    // Without blocks kept aside: used is the rest.
    void SetSpace(std::uint64_t total, std::uint64_t free) {
        SetSpace(total, total - std::min(free, total), free);
    }
    std::uint64_t Total() const { return m_total; }
    std::uint64_t Used() const { return m_used; }
    std::uint64_t Free() const { return m_free; }
    std::uint64_t Kept() const { return m_total - m_used - m_free; }
    QStringList LegendTexts() const;
    // The pie's centre and radius in widget coordinates (tests sample pixels there).
    QRect PieRect() const;

    QSize sizeHint() const override { return {300, 140}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::uint64_t m_total = 0;
    std::uint64_t m_used = 0;
    std::uint64_t m_free = 0;
    bool m_set = false;
};
