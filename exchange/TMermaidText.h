#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Pieces of Mermaid's text that flowcharts and mind maps share: labels as
// Mermaid shows them, its strings, and where a line that cannot be read is.

// A label's text as Mermaid draws it: a markdown string's emphasis marks
// (**, *, _) dropped and its lines trimmed, <br> a line break, other HTML
// tags dropped, Font Awesome icons ("fa:fa-book ") left out, Mermaid's
// entity codes (#quot;, #35;, #9829;) and HTML's (&amp;, &#9829;) decoded.
QString MermaidLabelText(QStringView raw, bool markdown);

// A string at `at` (on its '"'): quoted, or a markdown string ("`...`"),
// either of which may run over lines; its text as Mermaid draws it, `at`
// moved past it. Nothing where it does not end.
std::optional<QString> MermaidString(QStringView text, qsizetype &at);

// A shape's label from `at` (just after its opening brackets) up to
// `close`, the closing brackets: a string (with spaces around it), or
// plain text up to the first `close` on the line ('/' and '\' close
// either way). `at` is moved past `close`. Nothing where it does not close.
std::optional<QString> MermaidShapeLabel(QStringView text, qsizetype &at, QStringView close);

// "Zeile 3 kann nicht gelesen werden: "a[b --> c"." for the line `at` is on.
QString MermaidLineError(QStringView text, qsizetype at);

// Spaces and tabs (and a carriage return) from `at`, not line breaks.
qsizetype MermaidSkipSpaces(QStringView text, qsizetype at);
// The start of the line after the one `at` is on (the text's end where none).
qsizetype MermaidNextLine(QStringView text, qsizetype at);
