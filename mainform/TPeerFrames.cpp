/*
 * Turns each peer's box ids into pixel frames: the mirror gives the index, the form the box, its
 * zoom and scroll the place. Nothing is kept between calls, so frames follow the boxes at the next
 * drawing.
 */
#include "TPeerFrames.h"

#include "MainUnit.h"
#include "TCanvas.h"

#include <QColor>

#include <optional>

namespace {

TColor ColourOf(const QString &name)
{
    const QColor colour(name);
    // Red goes into the lowest byte: "#ff8000" becomes 0x0080ff.
    return TColor(colour.red() | colour.green() << 8 | colour.blue() << 16);
}

} // namespace

void DrawPeerFrames(TCanvas &canvas, const TMainForm &form, const TShareMirror &mirror,
                    const std::vector<TSharePeer> &peers)
{
    const double zoom = form.Zoom();
    // The box `id` on the sheet, widened by `away` pixels all round.
    auto frame = [&](TShareId id, int away) -> std::optional<QRect> {
        const auto index = mirror.IndexOf(id);
        // An id without a box on this sheet gets no frame.
        if (!index || *index >= form.ideen.Count())
            return std::nullopt;
        const auto &idee = *static_cast<const TIdee *>(form.ideen.At(*index));
        QRect r = TMainForm::BoxPixels(idee, zoom, form.ScrollX(), form.ScrollY(), form.gdpi);
        // QRect's right() is the last pixel inside, hence the extra 1: a box from 10 to 19 with
        // `away` 4 gives 6 and 24.
        r.adjust(-away, -away, away + 1, away + 1);
        return r;
    };
    for (const TSharePeer &peer : peers) {
        const TColor colour = ColourOf(peer.color);
        canvas.SetBrushStyle(TBrushStyle::Clear);
        canvas.SetPenStyle(TPenStyle::Solid);
        canvas.SetPenColor(colour);
        canvas.SetPenWidth(2);
        for (const TShareId id : peer.selected)
            if (const auto r = frame(id, 4))
                canvas.Rectangle(r->left(), r->top(), r->right(), r->bottom());
        // A `current` of 0 means no current box.
        if (const auto r = peer.current ? frame(peer.current, 6) : std::nullopt) {
            canvas.Rectangle(r->left(), r->top(), r->right(), r->bottom());
            TFont font;
            font.Color = colour;
            font.Style = fsBold;
            canvas.SetFont(font, form.gdpi, 8);
            canvas.SetTransparent(true);
            // Over the frame, or under it where the sheet's top edge is.
            const int above = r->top() - 15;
            // A frame top of 10 gives -5, so the name goes under the frame.
            canvas.TextOut(r->left(), above >= 0 ? above : r->bottom() + 2, peer.name.toStdU16String());
        }
    }
    // Pen colour and font stay as the last peer set them.
    canvas.SetPenWidth(1);
    canvas.SetBrushStyle(TBrushStyle::Solid);
}
