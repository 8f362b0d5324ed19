/*
 * Turns a box's place in the document into scroll bar positions. ScrollBoxIntoView tests the box
 * in view pixels and hands over to CentreOnBox, which sets both bars through Reach.
 */
#include "ViewScroll.h"

#include "MainUnit.h"
#include "TPaintBox.h"

#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// Scroll position (a hundredth of an unzoomed pixel) that puts `centre`
// (in unzoomed pixels) into the middle of a view `view` pixels wide.
int ScrollToCentre(double centre, int view, double zoom)
{
    // With centre 500, view 800 and zoom 2, half the view is 200 unzoomed pixels, giving 30000.
    // The clamp keeps the value within int before the cast.
    return int(std::clamp(std::round((centre - view / 2.0 / zoom) * 100), -2e9, 2e9));
}

void Reach(QScrollBar &bar, int value)
{
    // The range must grow first, since setValue cuts a value to the range.
    if (value > bar.maximum())
        bar.setMaximum(value);
    if (value < bar.minimum())
        bar.setMinimum(value);
    bar.setValue(value);
}

} // namespace

void CentreOnBox(TMainForm &form, const TIdee &idee)
{
    if (!TMainForm::OnAnyTarget(idee))
        return;
    const double pixelsPerMm = form.gdpi / 25.4;
    Reach(*form.HorzScrollbar,
          ScrollToCentre((idee.x + idee.width / 2) * pixelsPerMm, form.PaintBox1->width(), form.Zoom()));
    Reach(*form.VertScrollbar,
          ScrollToCentre((idee.y + idee.height / 2) * pixelsPerMm, form.PaintBox1->height(), form.Zoom()));
}

void ScrollBoxIntoView(TMainForm &form, const TIdee &idee)
{
    const QRect box = TMainForm::BoxPixels(idee, form.Zoom(), form.ScrollX(), form.ScrollY(), form.gdpi);
    if (!form.PaintBox1->rect().contains(box.adjusted(-kBoxMargin, -kBoxMargin, kBoxMargin, kBoxMargin)))
        CentreOnBox(form, idee);
}
