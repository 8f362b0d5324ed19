#pragma once

class TCanvas;

// What the window asks of editing together while a diagram is shared:
// undo and redo take back only the user's own steps there (the window's
// snapshots would take back the others' work too), a command's start ends
// the step before, and the others' frames are drawn over the sheet.
class TSharingHooks
{
public:
    virtual ~TSharingHooks() = default;

    virtual bool Sharing() const = 0;
    // A command begins: what came before is a step of its own.
    virtual void StepBegins() = 0;
    virtual void Undo(bool redo) = 0;
    virtual bool CanUndo(bool redo) const = 0;
    // Drawn last on the sheet: the others' selections and current boxes.
    virtual void DrawOthers(TCanvas &canvas) = 0;
    // The window holds another document now (new, opened, imported).
    virtual void DocumentReplaced() = 0;
};
