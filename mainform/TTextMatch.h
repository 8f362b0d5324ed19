#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// How a searched text matches a box's text.
struct TMatchOptions
{
    bool caseSensitive = false; // otherwise letters match in either case (Ä and ä, not ä and a)
    bool wholeWords = false;    // no letter, digit or underscore right before or after
};

// A searched text made ready once for a search through many texts: in NFC
// (a plain one as it stands), and whether it is plain ASCII.
class TSearchPattern
{
public:
    explicit TSearchPattern(QStringView typed);
    QStringView Text() const { return text; }
    bool Ascii() const { return ascii; }

private:
    QString text;
    bool ascii = false;
};

// Where `pattern` first occurs in `text` at or after `from`, or -1; with
// `length`, how many of the text's code units the match covers. An empty
// pattern occurs nowhere. Both sides are compared in one Unicode normal
// form (NFC), so "ä" typed as one character matches "a" with a combining
// diaeresis; position and length are those in `text` as it stands.
qsizetype FindMatch(QStringView text, QStringView pattern, TMatchOptions options, qsizetype from = 0,
                    qsizetype *length = nullptr);
qsizetype FindMatch(QStringView text, const TSearchPattern &pattern, TMatchOptions options, qsizetype from = 0,
                    qsizetype *length = nullptr);

struct TMatch
{
    qsizetype at;     // in the text as it stands
    qsizetype length; // code units of the text the match covers
};

// Every match in `text`, left to right, none overlapping another.
std::vector<TMatch> FindAllMatches(QStringView text, const TSearchPattern &pattern, TMatchOptions options);
