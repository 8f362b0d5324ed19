#include "TTextMatch.h"

#include <QString>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

bool WordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c.isMark();
}

bool StandsAlone(QStringView text, qsizetype at, qsizetype length)
{
    return (at == 0 || !WordCharacter(text[at - 1])) && (at + length == text.size() || !WordCharacter(text[at + length]));
}

// The highest code unit of a text, found in one look at each: below
// U+0300 no character decomposes or combines, so such a text is its own
// normal form; below U+0080 it is plain ASCII.
char16_t Highest(QStringView text)
{
    char16_t highest = 0;
    for (const QChar c : text)
        highest = std::max(highest, char16_t(c.unicode()));
    return highest;
}

constexpr char16_t kFirstCombining = 0x300;
constexpr char16_t kFirstBeyondAscii = 0x80;

// A text in NFC, each of its code units tied to the stretch of the
// original that it came from. The original is cut before every character
// that combines with nothing before it (combining class 0), and two
// neighbouring stretches are joined where they compose with each other
// (Hangul syllables, a few two-part vowels).
struct TNormalized
{
    QString text;
    std::vector<qsizetype> start; // per code unit of `text`: where its stretch starts in the original
    std::vector<qsizetype> end;   // ... and where it ends

    explicit TNormalized(QStringView original)
    {
        std::vector<qsizetype> cuts;
        for (qsizetype i = 0; i < original.size(); ++i) {
            char32_t code = original[i].unicode();
            if (original[i].isHighSurrogate() && i + 1 < original.size() && original[i + 1].isLowSurrogate())
                code = QChar::surrogateToUcs4(original[i], original[i + 1]);
            if (i == 0 || QChar::combiningClass(code) == 0)
                cuts.push_back(i);
            if (code > 0xFFFF)
                ++i;
        }
        cuts.push_back(original.size());
        qsizetype from = 0; // the stretch being gathered: [from, to)
        qsizetype to = cuts.size() > 1 ? cuts[1] : 0;
        for (std::size_t c = 2; c < cuts.size(); ++c) {
            const QString stretch = Nfc(original.sliced(from, to - from));
            const QStringView piece = original.sliced(to, cuts[c] - to);
            if (stretch + Nfc(piece) == Nfc(original.sliced(from, cuts[c] - from))) {
                Append(stretch, from, to);
                from = to;
            }
            to = cuts[c];
        }
        if (to > from)
            Append(Nfc(original.sliced(from, to - from)), from, to);
    }

    static QString Nfc(QStringView text)
    {
        return text.toString().normalized(QString::NormalizationForm_C);
    }

    void Append(const QString &piece, qsizetype from, qsizetype to)
    {
        text += piece;
        start.insert(start.end(), std::size_t(piece.size()), from);
        end.insert(end.end(), std::size_t(piece.size()), to);
    }

    // The first code unit of `text` that comes from at or after `original`.
    qsizetype FromOriginal(qsizetype original) const
    {
        return std::lower_bound(start.begin(), start.end(), original) - start.begin();
    }
};

char16_t AsciiFolded(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// Where `pattern` stands in `text` at or after `from`, both plain ASCII, as
// Qt's indexOf finds it: in ASCII either case is just A-Z against a-z, and
// "Alle markieren" asks this of a million names (Qt makes a search table
// for each of them).
qsizetype AsciiIndexOf(QStringView text, QStringView pattern, qsizetype from, bool caseSensitive)
{
    const qsizetype m = pattern.size();
    for (qsizetype at = std::max<qsizetype>(from, 0); at + m <= text.size(); ++at) {
        qsizetype k = 0;
        if (caseSensitive)
            while (k < m && text[at + k] == pattern[k])
                ++k;
        else
            while (k < m && AsciiFolded(text[at + k].unicode()) == AsciiFolded(pattern[k].unicode()))
                ++k;
        if (k == m)
            return at;
    }
    return -1;
}

// `ascii`: both sides are plain ASCII. A letter beyond ASCII may fold into
// one of it (the long s into s), so other texts go to Qt.
qsizetype FindIn(QStringView text, QStringView pattern, TMatchOptions options, qsizetype from, bool ascii)
{
    const Qt::CaseSensitivity sensitivity = options.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const auto indexOf = [&](qsizetype start) {
        return ascii ? AsciiIndexOf(text, pattern, start, options.caseSensitive)
                     : text.indexOf(pattern, start, sensitivity);
    };
    for (qsizetype at = indexOf(from); at >= 0; at = indexOf(at + 1)) {
        if (!options.wholeWords || StandsAlone(text, at, pattern.size()))
            return at;
    }
    return -1;
}

// One text searched for one pattern, both in NFC; the text is brought
// into its normal form once however many matches are looked for.
class TSearch
{
public:
    TSearch(QStringView text, const TSearchPattern &typed, TMatchOptions options)
        : original(text)
        , pattern(typed.Text())
        , options(options)
    {
        const char16_t textHighest = Highest(text);
        if (textHighest >= kFirstCombining)
            normal.emplace(text);
        ascii = textHighest < kFirstBeyondAscii && typed.Ascii();
    }

    // The first match at or after `from` (in the original), or none.
    std::optional<TMatch> Next(qsizetype from) const
    {
        if (pattern.isEmpty())
            return std::nullopt;
        if (!normal) {
            const qsizetype at = FindIn(original, pattern, options, from, ascii);
            return at < 0 ? std::nullopt : std::optional<TMatch>({at, pattern.size()});
        }
        const qsizetype at = FindIn(normal->text, pattern, options, normal->FromOriginal(from), false);
        if (at < 0)
            return std::nullopt;
        const qsizetype begin = normal->start[std::size_t(at)];
        return TMatch{begin, normal->end[std::size_t(at + pattern.size() - 1)] - begin};
    }

private:
    QStringView original;
    QStringView pattern;
    TMatchOptions options;
    std::optional<TNormalized> normal;
    bool ascii = false;
};

} // namespace

// A plain pattern is taken as it is; a search through a million boxes
// prepares it once, not for each box.
TSearchPattern::TSearchPattern(QStringView typed)
{
    const char16_t highest = Highest(typed);
    text = highest < kFirstCombining ? typed.toString() : typed.toString().normalized(QString::NormalizationForm_C);
    ascii = highest < kFirstBeyondAscii;
}

qsizetype FindMatch(QStringView text, QStringView pattern, TMatchOptions options, qsizetype from, qsizetype *length)
{
    return FindMatch(text, TSearchPattern(pattern), options, from, length);
}

qsizetype FindMatch(QStringView text, const TSearchPattern &pattern, TMatchOptions options, qsizetype from,
                    qsizetype *length)
{
    const std::optional<TMatch> found = TSearch(text, pattern, options).Next(from);
    if (length)
        *length = found ? found->length : 0;
    return found ? found->at : -1;
}

std::vector<TMatch> FindAllMatches(QStringView text, const TSearchPattern &pattern, TMatchOptions options)
{
    const TSearch search(text, pattern, options);
    std::vector<TMatch> matches;
    for (auto found = search.Next(0); found; found = search.Next(found->at + found->length))
        matches.push_back(*found);
    return matches;
}
