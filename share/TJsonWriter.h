#pragma once

#include <QByteArray>
#include <QString>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

// Writes one JSON text straight into bytes, in the order it is given.
// Qt's QJsonObject keeps its keys sorted and inserts each in its place,
// which costs a batch of 100,000 boxes minutes; a batch is written once,
// in order, so it needs none of that. Numbers are written the same in
// every locale (std::to_chars: the shortest form that reads back equal).
class TJsonWriter
{
public:
    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }

    // A member's name; its value follows.
    void Key(std::string_view name)
    {
        Separate();
        bytes += '"';
        bytes.append(name.data(), qsizetype(name.size()));
        bytes += "\":";
        afterKey = true;
    }
    void String(const QString &text)
    {
        Separate();
        bytes += '"';
        for (const char c : text.toUtf8()) {
            if (c == '"' || c == '\\') {
                bytes += '\\';
                bytes += c;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                static const char kHex[] = "0123456789abcdef";
                bytes += "\\u00";
                bytes += kHex[(c >> 4) & 0xF];
                bytes += kHex[c & 0xF];
            } else {
                bytes += c;
            }
        }
        bytes += '"';
    }
    void String(std::u16string_view text) { String(QString::fromStdU16String(std::u16string(text))); }
    // A JSON number cannot be NaN or infinite: those go as 0.
    void Number(double value)
    {
        Separate();
        char digits[32];
        const auto end = std::to_chars(digits, digits + sizeof digits, std::isfinite(value) ? value : 0.0).ptr;
        bytes.append(digits, end - digits);
    }
    void Integer(std::int64_t value)
    {
        Separate();
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        bytes.append(digits, end - digits);
    }
    void Bool(bool value)
    {
        Separate();
        bytes += value ? "true" : "false";
    }
    void Null()
    {
        Separate();
        bytes += "null";
    }

    // The text with a line end: one line of the helper's pipe.
    QByteArray Line() const { return bytes + '\n'; }

private:
    void Open(char bracket)
    {
        Separate();
        bytes += bracket;
        first.push_back(true);
    }
    void Close(char bracket)
    {
        bytes += bracket;
        first.pop_back();
    }
    // A comma before every value of an object or array but the first.
    void Separate()
    {
        if (afterKey) {
            afterKey = false;
            return;
        }
        if (!first.empty()) {
            if (!first.back())
                bytes += ',';
            first.back() = false;
        }
    }

    QByteArray bytes;
    std::vector<bool> first;
    bool afterKey = false;
};
