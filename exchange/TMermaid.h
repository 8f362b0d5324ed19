#pragma once

#include "TDiagram.h"

#include <QByteArray>

// Mermaid flowcharts (flowchart TD): a node per box with its label, an
// edge per connection (-->, ---, <-->, the way of a single head), and the
// boxes' colours as style lines. Reading takes that subset: node
// definitions with labels in [], (), {} and the like, chains of edges
// (-->, ---, <-->, ==>, -.->, with |labels| dropped), style lines and
// comments; flowcharts hold no positions, so what is read is to be laid out.
QByteArray WriteMermaid(const TDiagram &diagram);
TDiagramRead ReadMermaid(const QByteArray &bytes);
