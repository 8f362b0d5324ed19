#pragma once

#include <QLabel>

class QCheckBox;

// The caption of a check box as a label of its own, so that a long caption
// can wrap in a narrow panel; clicking it toggles the box as its own text would.
class TCheckCaption : public QLabel
{
    Q_OBJECT

public:
    TCheckCaption(const QString &text, QCheckBox *box, QWidget *parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QCheckBox *box;
};
