#pragma once

#include <QTimer>
#include <QWidget>

// The text caret of the sheet: one per sheet, a solid bar that blinks at
// the desktop's cursor flash time. Like the system caret it has a hide
// count: it is seen only while created and shown as often as hidden, so
// hiding and showing around a repaint in pairs never changes what is seen.
class TCaret
{
public:
    TCaret();
    // The sheet the caret lives on.
    void Attach(QWidget *sheet);

    // A new caret replaces the old one and starts hidden.
    void Create(int width, int height);
    void Destroy();
    void SetPos(int x, int y);
    void Show();
    void Hide();

    bool Exists() const { return exists; }
    bool IsShown() const { return exists && hideCount == 0; }
    QPoint Pos() const { return bar.pos(); }
    QSize Size() const { return bar.size(); }

private:
    void Update();

    QWidget bar;
    QTimer blink;
    bool exists = false;
    bool phaseOn = true;
    int hideCount = 0;
};
