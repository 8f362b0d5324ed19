#pragma once

#include "TDiagram.h"

#include <QStringView>

// A Mermaid mind map's nodes, from `at` (just after its header "mindmap")
// to the text's end, as a tree: each line a node, its parent the nearest
// node above it that is indented less, the first node the root (a node
// indented no more than the root hangs from the root too). A node's label
// is that of its shape, whatever the shape (a[ ], a( ), a(( )), a)) ((,
// a) (, a{{ }}), else the line's text; icons ("::icon(fa fa-book)") and
// classes (":::gross") are left out. Each connection points from parent to
// child, as the other mind maps' do; the read says it is a mind map, to be
// laid out as one.
TDiagramRead ReadMermaidMindmap(QStringView text, qsizetype at);
