/*
 * Small helpers that turn labels, colours and numbers into a file's text and back, refusing or
 * replacing what the other side cannot hold.
 */
#include "TExchangeText.h"

#include <cmath>

std::u16string OneLine(const QString &label, int &joined)
{
    std::u16string line;
    line.reserve(std::size_t(label.size()));
    for (qsizetype i = 0; i < label.size(); ++i) {
        const char16_t c = label[i].unicode();
        if (c == u'\r' || c == u'\n' || c == u'\u2028' || c == u'\u2029') {
            // A CR LF pair is one break: one space, counted once. joined is added to, not reset,
            // so it can sum over many labels.
            if (c == u'\r' && i + 1 < label.size() && label[i + 1] == u'\n')
                ++i;
            line.push_back(u' ');
            ++joined;
        } else {
            line.push_back(c);
        }
    }
    return line;
}

QString XmlSafe(std::u16string_view text)
{
    QString safe;
    safe.reserve(qsizetype(text.size()));
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF, low = c >= 0xDC00 && c <= 0xDFFF;
        // A full surrogate pair is kept and both halves are passed over; a half alone becomes
        // U+FFFD below, like the control characters XML 1.0 forbids.
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            safe.append(QChar(c)).append(QChar(text[++i]));
            continue;
        }
        const bool control = c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
        safe.append(control || high || low || c == 0xFFFE || c == 0xFFFF ? QChar(0xFFFD) : QChar(c));
    }
    return safe;
}

std::optional<std::uint32_t> ParseHexColour(QString text)
{
    text = text.trimmed();
    if (text.startsWith(QLatin1Char('#')))
        text.remove(0, 1);
    // The short form doubles each digit: #0f8 is read as 00ff88.
    if (text.size() == 3)
        text = QString(text[0]) + text[0] + text[1] + text[1] + text[2] + text[2];
    if (text.size() != 6)
        return std::nullopt;
    bool ok = false;
    const std::uint32_t rgb = text.toUInt(&ok, 16);
    return ok ? std::optional<std::uint32_t>(rgb) : std::nullopt;
}

QString HexColour(std::uint32_t rgb)
{
    return QStringLiteral("#%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

QString Pixels(double mm)
{
    // Rounded to four decimals: 10 mm becomes 37.7953 pixels.
    return Number(std::round(mm * kPixelsPerMm * 10000) / 10000);
}

std::optional<double> NumberIn(QStringView text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // Unreadable text gives nothing, but text that reads as infinite or not a number gives 0.
    return std::isfinite(value) ? value : 0.0;
}

std::optional<int> FontSizeOf(double points)
{
    // Written as a negated range so that not-a-number is refused too.
    if (!(points > 0 && points < 1000))
        return std::nullopt;
    return int(std::lround(points));
}

QString Number(double value)
{
    // A broken position (not a number, endless) is written as 0.
    return QString::number(std::isfinite(value) ? value : 0.0, 'g', 15);
}
