#pragma once

#include <QRect>
#include <QTimer>

class QPainter;
class QWidget;

// The text caret of the sheet: one per sheet, a bar that blinks at the
// desktop's cursor flash time and inverts what lies under it, so it shows
// on a white, a black or a coloured fill alike. Like the system caret it
// has a hide count: it is seen only while created and shown as often as
// hidden, so hiding and showing around a repaint in pairs never changes
// what is seen.
class TCaret
{
public:
    TCaret();
    // The sheet the caret lives on; the sheet's paint calls Draw.
    void Attach(QWidget *sheet);

    // A new caret replaces the old one and starts hidden.
    void Create(int width, int height);
    void Destroy();
    void SetPos(int x, int y);
    void Show();
    void Hide();

    bool Exists() const { return exists; }
    bool IsShown() const { return exists && hideCount == 0; }
    // Shown and in the visible phase of its blinking.
    bool IsVisible() const { return IsShown() && phaseOn; }
    QPoint Pos() const { return bar.topLeft(); }
    QSize Size() const { return bar.size(); }

    // Inverts the caret's pixels on the sheet's painter when it is seen.
    void Draw(QPainter &painter) const;

private:
    void Update();
    void Repaint(const QRect &area);

    QWidget *sheet = nullptr;
    QRect bar{0, 0, 1, 1};
    QTimer blink;
    bool exists = false;
    bool phaseOn = true;
    int hideCount = 0;
};
