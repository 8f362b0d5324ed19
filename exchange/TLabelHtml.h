#pragma once

#include <QString>
#include <QStringView>

// The text a reader sees of a label written in HTML (draw.io's html=1,
// Freeplane's <html> texts and rich content, OPML's inline tags, DOT's
// HTML-like labels): tags dropped, what a browser does not show (head,
// style, script) left out, each run of white space one space, a line break
// ('\n') where a block element or <br> breaks the line, table cells apart
// by a space, character references decoded.
QString TextOfHtml(QStringView html);

// Whether a text holds a tag of HTML's own (<b>, </a>, <br/>, ...), as
// OPML's texts may; "a <b" or "<v2>" are no markup.
bool HoldsHtmlTags(QStringView text);

// The same text built from the pieces as they come, for markup read as XML
// elements (Freeplane's rich content).
class THtmlText
{
public:
    void Open(QStringView tag);
    void Close(QStringView tag);
    void Characters(QStringView text); // character references already decoded
    const QString &Text() const { return out; }

private:
    enum class TGap { None, Space, Break };
    void Leave(TGap gap);

    QString out;
    TGap pending = TGap::None; // the gap before the next character shown
    QString hiddenUntil;        // the end tag that ends a part not shown
};
