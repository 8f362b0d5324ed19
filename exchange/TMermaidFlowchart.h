#pragma once

#include "TDiagram.h"

#include <QStringView>

// A Mermaid flowchart's statements, from `at` (just after its header
// "flowchart LR") to the text's end, as Mermaid's parser reads them: a box
// per node it knows (named in a link or a node statement, or styled), with
// the label of its shape ([], (), {{}}, [/ /], ... or @{ label: ... }; an
// icon or image without one is empty), and a connection per link of every
// kind (-->, ---, ==>, -.->, ~~~, --o, --x, <-->, of any length, with an id
// "e1@-->"). A subgraph is a box only where it is linked or styled, with
// its title. Classes, styles of links, clicks, directions and comments
// change nothing; `style` gives a box its colours.
// A connection holds no text: the text of a link ("-- ja -->", "-->|ja|")
// is left out, counted in leftOutLinkTexts. A box linked to itself keeps
// that connection (ReadDiagram leaves it out and counts it).
// The connections and boxes a statement makes are counted before they are
// made: a file that would go beyond the bounds (TImportBounds.h) is refused.
TDiagramRead ReadMermaidFlowchart(QStringView text, qsizetype at);
