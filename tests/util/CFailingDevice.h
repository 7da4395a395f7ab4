#pragma once

#include <QByteArray>
#include <QIODevice>

// A device that takes `room` bytes and then fails every write: with -1 (an error), or when stuck
// with 0 (a write that makes no progress, as a full disk may report). What it took is kept in
// written. For testing that a writer reports a failure part-way.
class CFailingDevice : public QIODevice {
public:
    CFailingDevice(qint64 room, bool stuck) : m_room(room), m_stuck(stuck) {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    QByteArray written;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override {
        if (m_room == 0)
            return m_stuck ? 0 : -1;
        const qint64 n = qMin(len, m_room);
        written.append(data, n);
        m_room -= n;
        return n;
    }

private:
    qint64 m_room;
    bool m_stuck;
};
