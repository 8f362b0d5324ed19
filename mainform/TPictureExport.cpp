/*
 * Draws the diagram in memory and hands the finished bytes to Write, the one way to the disk. Pdf,
 * Svg and Png follow one pattern: a guard for the screen measurements, ExportFrame at the target
 * resolution, a canvas, then DrawIt with the frame's corner. Emf and Text take ready bytes from
 * the form. An empty result means success, otherwise it holds the message for the user.
 */
#include "TPictureExport.h"

#include "MainUnit.h"
#include "TPainterCanvas.h"
#include "TSafeFile.h"
#include "TSvgCanvas.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace {

// Fine enough for exact placement of lines and text in the vector formats.
constexpr int kVectorDpi = 600;

// Drawing a picture measures the boxes at its resolution; when the picture
// is done, however it ends, the sheet measures them for the screen again.
class TScreenSizesAfterwards
{
public:
    explicit TScreenSizesAfterwards(TMainForm &form)
        : form(form)
    {
    }
    ~TScreenSizesAfterwards() { form.PaintBox1Paint(); }
    // A copy would repaint the sheet a second time when it goes.
    TScreenSizesAfterwards(const TScreenSizesAfterwards &) = delete;
    TScreenSizesAfterwards &operator=(const TScreenSizesAfterwards &) = delete;

private:
    TMainForm &form;
};

} // namespace

TPictureExport::TPictureExport(TMainForm &form)
    : form(form)
{
}

std::optional<QString> TPictureExport::Write(const QString &path, const QByteArray &bytes)
{
    // Asked before anything is written, so a refused path keeps its file untouched.
    if (auto refusal = form.OutputOverProject(path))
        return refusal;
    return WriteFileOrExplain(path, std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

// One page of exactly the picture's size, vector shapes and real text with
// the fonts embedded.
std::optional<QString> TPictureExport::Pdf(const QString &path)
{
    // Declared first and so destroyed last: the sheet is measured again after painter and canvas
    // are gone, on early returns too.
    const TScreenSizesAfterwards screen(form);
    const QRect frame = form.ExportFrame(kVectorDpi);
    QByteArray bytes;
    {
        // The block ends painter, writer and buffer in that order; only then is the PDF complete
        // in bytes.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setResolution(kVectorDpi);
        pdf.setTitle(form.DocumentName());
        pdf.setCreator(QStringLiteral("Norvane Ordanix 1.0"));
        // Dots to millimetres at 25.4 mm per inch: 1200 dots at 600 dpi give 50.8 mm.
        const QSizeF millimetres(frame.width() * 25.4 / kVectorDpi, frame.height() * 25.4 / kVectorDpi);
        // Portrait keeps width and height as given, even for a wide picture; Landscape would swap
        // them.
        pdf.setPageLayout(QPageLayout(QPageSize(millimetres, QPageSize::Millimeter), QPageLayout::Portrait,
                                      QMarginsF(), QPageLayout::Millimeter));
        QPainter painter(&pdf);
        TPainterCanvas canvas(painter, QRect(QPoint(0, 0), frame.size()));
        canvas.SetTransparent(true);
        form.DrawIt(canvas, 1.0, 1.0, kVectorDpi, frame.left(), frame.top(), true);
    }
    return Write(path, bytes);
}

std::optional<QString> TPictureExport::Svg(const QString &path)
{
    const TScreenSizesAfterwards screen(form);
    const QRect frame = form.ExportFrame(kVectorDpi);
    TSvgCanvas canvas(kVectorDpi, frame.size());
    canvas.SetTransparent(true);
    form.DrawIt(canvas, 1.0, 1.0, kVectorDpi, frame.left(), frame.top(), true);
    return Write(path, canvas.Finish());
}

// White background, smooth edges, the resolution written into the file.
std::optional<QString> TPictureExport::Png(const QString &path, int dpi)
{
    const TScreenSizesAfterwards screen(form);
    const QRect frame = form.ExportFrame(dpi);
    // Checked before the pixels are allocated. A side of exactly 20000 passes, and 20000 × 20000
    // pixels at 4 bytes each already need 1.6 GB, so the allocation below can still fail.
    if (frame.width() > kMaxSide || frame.height() > kMaxSide) {
        return QStringLiteral("Das Bild wäre mit %1 × %2 Pixeln zu groß (höchstens %3 Pixel je Seite). "
                              "Bitte wählen Sie eine kleinere Auflösung.")
            .arg(frame.width())
            .arg(frame.height())
            .arg(kMaxSide);
    }
    QImage image(frame.size(), QImage::Format_RGB32);
    // QImage reports a failed allocation as a null image, not by an exception.
    if (image.isNull()) {
        return QStringLiteral("Für ein Bild mit %1 × %2 Pixeln ist nicht genug Speicher frei.")
            .arg(frame.width())
            .arg(frame.height());
    }
    // A new QImage holds uninitialised pixels, and the transparent canvas does not cover them.
    image.fill(Qt::white);
    // PNG stores its resolution per metre: 300 dpi / 0.0254 gives 11811.02, rounded to 11811.
    const int dotsPerMetre = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    {
        // The painter must be finished with the image before it is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        TPainterCanvas canvas(painter, QRect(QPoint(0, 0), frame.size()), TSmoothing::All);
        canvas.SetTransparent(true);
        form.DrawIt(canvas, 1.0, 1.0, dpi, frame.left(), frame.top(), true);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return QStringLiteral("Das Bild konnte nicht als PNG geschrieben werden.");
    return Write(path, bytes);
}

std::optional<QString> TPictureExport::Emf(const QString &path)
{
    const std::string bytes = form.EmfBytes();
    return Write(path, QByteArray::fromStdString(bytes));
}

std::optional<QString> TPictureExport::Text(const QString &path)
{
    return Write(path, QByteArray::fromStdString(form.TextBytes()));
}

std::optional<QString> TPictureExport::ByExtension(const QString &path, int dpi)
{
    // Only the part after the last dot counts, in any case: "Plan.v2.PDF" gives "pdf". Without a
    // dot it is empty and ends in the message below.
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QLatin1String("pdf"))
        return Pdf(path);
    if (extension == QLatin1String("svg"))
        return Svg(path);
    if (extension == QLatin1String("png"))
        return Png(path, dpi);
    if (extension == QLatin1String("emf"))
        return Emf(path);
    if (extension == QLatin1String("txt"))
        return Text(path);
    return QStringLiteral("Unbekanntes Format \"%1\" (möglich sind pdf, svg, png, emf und txt).").arg(extension);
}
