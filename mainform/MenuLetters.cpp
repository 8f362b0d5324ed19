/*
 * Rewrites the captions of a list of actions so that no two share a marked letter. Each caption is
 * stripped to plain text, a letter is chosen against the lower-case set of those taken so far, and
 * the text is rebuilt around it. Earlier entries win, so the order of the list matters.
 */
#include "MenuLetters.h"

#include <QAction>
#include <QSet>

namespace {

// The caption without its letter mark, and the position the mark stood at (-1 for none).
QString WithoutMark(const QString &text, qsizetype &marked)
{
    QString plain;
    marked = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) {
            // A doubled ampersand is a literal one: "A && &B" gives "A & B" with marked 4.
            ++i;
            if (text[i] != u'&')
                marked = plain.size();
        }
        plain += text[i];
    }
    return plain;
}

qsizetype ChooseLetter(const QString &caption, qsizetype marked, const QSet<QChar> &taken)
{
    const auto free = [&](qsizetype i) { return caption[i].isLetter() && !taken.contains(caption[i].toLower()); };
    if (marked >= 0 && free(marked))
        return marked;
    for (qsizetype i = 0; i < caption.size(); ++i)
        if ((i == 0 || caption[i - 1] == u' ') && free(i))
            return i;
    for (qsizetype i = 0; i < caption.size(); ++i)
        if (free(i))
            return i;
    return -1;
}

} // namespace

void GiveOwnLetters(const QList<QAction *> &entries)
{
    QSet<QChar> taken;
    for (QAction *entry : entries) {
        if (entry->isSeparator())
            continue;
        qsizetype marked = -1;
        const QString caption = WithoutMark(entry->text(), marked);
        const qsizetype letter = ChooseLetter(caption, marked, taken);
        // With no free letter (-1) the entry ends up without a mark.
        if (letter >= 0)
            taken.insert(caption[letter].toLower());
        QString text;
        for (qsizetype i = 0; i < caption.size(); ++i) {
            if (i == letter)
                text += u'&';
            text += caption[i];
            // Literal ampersands are doubled again, else Qt would read them as marks.
            if (caption[i] == u'&')
                text += u'&';
        }
        entry->setText(text);
    }
}
