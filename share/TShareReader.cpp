/*
 * Cuts the incoming bytes at each newline, skips empty lines and emits the rest parsed; an
 * unfinished tail waits in `pending` for the next Take.
 */
#include "TShareReader.h"

void TShareReader::Take(const QByteArray &bytes)
{
    pending += bytes;
    qsizetype start = 0;
    for (qsizetype end; (end = pending.indexOf('\n', start)) >= 0; start = end + 1)
        if (end > start)
            Q_EMIT Read(TShareJson::Read(pending.sliced(start, end - start)));
    pending.remove(0, start);
    if (pending.size() > kLongestLine) {
        pending.clear();
        Q_EMIT Overflowed();
    }
}
