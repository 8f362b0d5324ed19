#pragma once

#include "TDiagram.h"

#include <QByteArray>

// Mermaid flowcharts (flowchart TD): a node per box with its label, an
// edge per connection (-->, ---, <-->, the way of a single head), and the
// boxes' colours as style lines. Reading takes that subset: node
// definitions with labels in [], (), {} and the like, chains of edges
// (-->, ---, <-->, ==>, -.->, with |labels| dropped), style lines and
// comments; flowcharts hold no positions, so what is read is to be laid out.
// The file is UTF-8, or UTF-16 where a byte-order mark says so; a NUL
// becomes U+FFFD. The connections and boxes a statement makes are counted
// before they are made: a file that would go beyond the bounds
// (TImportBounds.h) is refused.
QByteArray WriteMermaid(const TDiagram &diagram);
TDiagramRead ReadMermaid(const QByteArray &bytes);
