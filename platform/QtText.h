#pragma once

#include <QString>

#include <string>
#include <string_view>

// The document keeps texts as UTF-16 code units, as Qt does.
inline QString FromU16(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size()));
}

// The text's code units in place, valid while `text` lives unchanged.
inline std::u16string_view U16View(const QString &text)
{
    return std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size()));
}

inline std::u16string ToU16(const QString &text)
{
    return std::u16string(U16View(text));
}
