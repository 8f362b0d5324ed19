/*
 * Holds a first-in, first-out queue of prepared answers and a log of the dialogs shown, both
 * shared by the whole program. An answer goes to whichever dialog asks next, whatever its kind.
 * Take and Record don't consult the switch, so a caller asks Enabled() first, as TFileDialog does.
 */
#include "TDialogScript.h"

#include <QtGlobal>

namespace {

bool enabled = false;
std::deque<TDialogScript::Answer> answers;
std::vector<TDialogScript::Shown> shown;

} // namespace

namespace TDialogScript {

void Enable(bool on)
{
    enabled = on;
}

bool Enabled()
{
    return enabled;
}

void Push(const Answer &answer)
{
    answers.push_back(answer);
}

void Clear()
{
    // The switch keeps its value.
    answers.clear();
    shown.clear();
}

std::size_t Pending()
{
    return answers.size();
}

Answer Take(const QString &kind, const QString &caption, const QString &text, const QString &start,
            const QString &detail)
{
    shown.push_back({kind, caption, text, start, detail});
    if (answers.empty())
        qFatal("Unscripted %s dialog \"%s\": %s", qPrintable(kind), qPrintable(caption),
               qPrintable(text));
    Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

void Record(const QString &kind, const QString &caption, const QString &text)
{
    shown.push_back({kind, caption, text, {}, {}});
}

const std::vector<Shown> &Log()
{
    return shown;
}

} // namespace TDialogScript
