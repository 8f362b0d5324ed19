#pragma once

#include "TShareJson.h"

#include <QObject>

// Splits what the helper writes into lines and reads each (on the session's
// reader thread: a whole room of 100,000 boxes is one line of megabytes).
class TShareReader : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Lines longer than this end the session: the room's server refuses
    // messages beyond 16 MB, and one batch cannot outgrow a few of them.
    static constexpr qsizetype kLongestLine = qsizetype(256) << 20;

public Q_SLOTS:
    void Take(const QByteArray &bytes);

Q_SIGNALS:
    void Read(const TShareMessage &message);
    void Overflowed();

private:
    QByteArray pending;
};
