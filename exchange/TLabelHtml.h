#pragma once

#include <QString>

// The text of a label written in HTML (draw.io's html=1): tags dropped,
// line-breaking ones (br, p, div, li) as line breaks, character references
// and the common named entities decoded.
QString TextOfHtml(const QString &html);
