#pragma once

#include "TDiagram.h"

#include <QByteArray>

// Mermaid: a diagram goes out as a flowchart (flowchart TD) with a node
// per box and its label, an edge per connection (-->, ---, <-->, the way
// of a single head), and the boxes' colours as style lines.
// Reading takes flowcharts as Mermaid 11 writes them (TMermaidFlowchart.h)
// and mind maps (TMermaidMindmap.h), after front matter between "---"
// lines, comments and %%{init: ...}%% directives; neither holds positions,
// so what is read is to be laid out. Mermaid's other diagrams are refused
// with their kind named ("Sie ist ein Sequenzdiagramm; ...").
// The file is UTF-8, or UTF-16 where a byte-order mark says so; a NUL
// becomes U+FFFD.
QByteArray WriteMermaid(const TDiagram &diagram);
TDiagramRead ReadMermaid(const QByteArray &bytes);
// Whether the file's first words are Mermaid's: a flowchart's or mind map's
// header, another diagram's distinctive name ("sequenceDiagram"), or any
// diagram's name after front matter or a directive.
bool StartsAsMermaid(const QByteArray &bytes);
