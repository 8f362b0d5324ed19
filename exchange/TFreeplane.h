#pragma once

#include "TDiagram.h"

#include <QByteArray>

// Freeplane and FreeMind mind maps (.mm). The diagram's tree (TreeOf) is
// the nesting of nodes, several roots going under one node named `title`;
// the other connections are arrow links. A tree connection that is not an
// arrow from parent to child keeps its heads in an attribute of our own
// (ORDANIX_HEADS), which the mind-map tools pass over. Maps hold no
// positions: what is read is to be laid out.
QByteArray WriteFreeplane(const TDiagram &diagram, const QString &title);
TDiagramRead ReadFreeplane(const QByteArray &bytes);
