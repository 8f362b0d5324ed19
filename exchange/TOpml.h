#pragma once

#include "TDiagram.h"

#include <QByteArray>

// OPML 2.0 outlines: the diagram's tree (TreeOf) as nested outlines, the
// roots side by side in the body. An outline holds no other connections:
// `leftOut` learns how many were not written. A tree connection that is not
// an arrow from parent to child keeps its heads in an attribute of our own
// (ordanixHeads). Below kMaxTreeDepth a part starts again in the body,
// naming the outline it hangs from by its place among all outlines, from 1
// (ordanixParent). Outlines hold no positions: what is read is to be laid out.
QByteArray WriteOpml(const TDiagram &diagram, const QString &title, std::size_t &leftOut);
TDiagramRead ReadOpml(const QByteArray &bytes);
