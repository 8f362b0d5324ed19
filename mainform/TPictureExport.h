#pragma once

#include <QString>

#include <optional>

class TMainForm;

// The diagram as a picture file, exactly as the metafile export holds it:
// every box and connector as printed (no selection, page frame or caret),
// at true scale, framed by the diagram's ink plus 2 mm. Each writer puts
// the whole file in place or nothing, and answers the German reason when
// it could not.
class TPictureExport
{
public:
    static constexpr int kDefaultDpi = 300;
    static constexpr int kMinDpi = 72;
    static constexpr int kMaxDpi = 1200;
    // A side longer than this makes a picture no program will show.
    static constexpr int kMaxSide = 20000;

    explicit TPictureExport(TMainForm &form);

    std::optional<QString> Pdf(const QString &path);
    std::optional<QString> Svg(const QString &path);
    std::optional<QString> Png(const QString &path, int dpi);
    std::optional<QString> Emf(const QString &path);
    std::optional<QString> Text(const QString &path);
    // By the extension of `path`: pdf, svg, png, emf or txt.
    std::optional<QString> ByExtension(const QString &path, int dpi);

private:
    std::optional<QString> Write(const QString &path, const QByteArray &bytes);

    TMainForm &form;
};
