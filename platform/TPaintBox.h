#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

class TCaret;

// The sheet. Shows the window's off-screen image and reports its mouse
// events. The image is rendered by the window; when the sheet's size no
// longer matches it, the paint event asks for a fresh rendering first.
class TPaintBox : public QWidget
{
    Q_OBJECT

public:
    explicit TPaintBox(QWidget *parent = nullptr);

    // The image shown; owned by the window.
    void SetImage(const QImage *image) { bit = image; }
    // The text caret drawn over the image; owned by the window.
    void SetCaret(const TCaret *caret) { this->caret = caret; }

    // Renders the off-screen image without showing it.
    std::function<void()> OnRender;

    // Mouse events in sheet pixels. A double-click arrives as press,
    // release, double-click, press, release, as on the classic desktop.
    // Only the left button double-clicks; a second press of another
    // button is a press like the first.
    std::function<void(Qt::MouseButton button, int x, int y)> OnMouseDown;
    std::function<void(int x, int y)> OnMouseMove;
    std::function<void(Qt::MouseButton button, int x, int y)> OnMouseUp;
    // A right click asks for the context menu, after its release was handled.
    std::function<void(QPoint at)> OnContextMenu;
    std::function<void(int x, int y)> OnDblClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    const QImage *bit = nullptr;
    const TCaret *caret = nullptr;
};
