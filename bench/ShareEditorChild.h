#pragma once

// The benchmark program started once more as one editor of a room, in a
// process of its own, running the window's code as the program does:
//   bench_share --share-editor INVITATION --epoch NS --editor-name NAME --boxes N [--open FILE] [--heartbeat]
// It opens FILE first (the diagram unshared), joins the room (shown once N
// boxes are), and then
// takes one command a line on standard input and answers on standard
// output (the lines are listed in ShareEditorChild.cpp). With --heartbeat
// it measures how long its window's thread is held.
bool IsShareEditorChild(int argc, char **argv);
int RunShareEditorChild(int argc, char **argv);
