// A full repaint of a 1920 x 1080 sheet at zoom 100 %.
//  dense: 2,000 boxes and 2,000 connections all on the sheet, against a
//         baseline that draws the same rounded rectangles, texts and lines
//         straight onto a QImage (target: at most 1.3 times the baseline);
//  dense, colourful: the same with every box in a colour of its own;
//  large: 10,000 boxes and 10,000 connections of which the view shows a few
//         hundred (target: 16 ms).

#include "MainUnit.h"
#include "QtBenchMain.h"
#include "TPaintBox.h"

#include <QApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

TMainForm *NewForm()
{
    auto *form = new TMainForm(QStringList());
    form->PaintBox1->setFixedSize(1920, 1080);
    form->show();
    return form;
}

void Fill(TMainForm &form, int boxes, int columns, double dx, double dy)
{
    for (int i = 0; i < boxes; ++i) {
        auto *idee = static_cast<TIdee *>(form.ideen.Add());
        InitIdee(*idee, form.FontDialog1);
        const std::string text = "Idee " + std::to_string(i);
        AssignIdeeText(*idee, std::u16string(text.begin(), text.end()));
        idee->x = (i % columns) * dx;
        idee->y = (i / columns) * dy;
        idee->fillcolor = clWhite;
        auto *link = static_cast<TLink *>(form.links.Add());
        link->nr1 = i;
        link->nr2 = (i + 1) % boxes;
        link->arrows = 2;
    }
    form.PaintBox1Paint();
}

// The same shapes drawn with QPainter alone, from the measured sizes.
class Baseline
{
public:
    explicit Baseline(TMainForm &form);
    void Paint();

private:
    struct Shape
    {
        QRect box;
        QString text;
        QPoint centre;
    };
    std::vector<Shape> shapes;
    QImage image{1920, 1080, QImage::Format_RGB32};
    QFont font{QStringLiteral("Tahoma")};
};

Baseline::Baseline(TMainForm &form)
{
    for (std::uint32_t i = 0; i < form.ideen.Count(); ++i) {
        const auto &idee = *static_cast<const TIdee *>(form.ideen.At(i));
        const int x = TMainForm::MMtoPixel(idee.x, 1, -10, 96), y = TMainForm::MMtoPixel(idee.y, 1, -10, 96);
        const int w = TMainForm::MMtoPixel(idee.width, 1, 0, 96), h = TMainForm::MMtoPixel(idee.height, 1, 0, 96);
        shapes.push_back({QRect(x, y, w, h), QString::fromStdU16String(std::u16string(IdeeText(idee))),
                          QPoint(x + w / 2, y + h / 2)});
    }
    font.setPixelSize(11);
}

void Baseline::Paint()
{
    QPainter p(&image);
    p.fillRect(image.rect(), Qt::white);
    p.setPen(Qt::black);
    // The sheet smooths its connectors and boxes; so does the comparison.
    p.setRenderHint(QPainter::Antialiasing);
    for (std::size_t i = 0; i < shapes.size(); ++i)
        p.drawLine(shapes[i].centre, shapes[(i + 1) % shapes.size()].centre);
    p.setFont(font);
    p.setBrush(Qt::white);
    for (const Shape &s : shapes) {
        p.drawRoundedRect(s.box, 4, 4);
        p.drawText(s.box.topLeft() + QPoint(4, 13), s.text);
    }
}

template <class Paint>
double MedianMs(Paint paint)
{
    std::vector<double> times;
    for (int i = 0; i < 21; ++i) {
        const auto start = std::chrono::steady_clock::now();
        paint();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void BM_PaintDenseBaseline(benchmark::State &state)
{
    TMainForm *form = NewForm();
    Fill(*form, 2000, 50, 9.5, 6.8);
    Baseline baseline(*form);
    for (auto _ : state)
        baseline.Paint();
    delete form;
}

// Reports, besides its own time, the ratio of the two medians taken here.
void BM_PaintDense(benchmark::State &state)
{
    TMainForm *form = NewForm();
    Fill(*form, 2000, 50, 9.5, 6.8);
    Baseline baseline(*form);
    const double ratio = MedianMs([&] { form->RenderSheet(); }) / MedianMs([&] { baseline.Paint(); });
    for (auto _ : state)
        form->RenderSheet();
    state.counters["ratio_to_baseline"] = ratio;
    delete form;
}

// Every box in a colour of its own: each needs its own smoothed corners.
void BM_PaintDenseColourful(benchmark::State &state)
{
    TMainForm *form = NewForm();
    Fill(*form, 2000, 50, 9.5, 6.8);
    for (std::uint32_t i = 0; i < form->ideen.Count(); ++i)
        static_cast<TIdee *>(form->ideen.At(i))->fillcolor = TColor((i * 40503u) & 0xFFFFFFu);
    for (auto _ : state)
        form->RenderSheet();
    delete form;
}

void BM_PaintLarge(benchmark::State &state)
{
    TMainForm *form = NewForm();
    Fill(*form, 10000, 100, 40, 12);
    for (auto _ : state)
        form->RenderSheet();
    delete form;
}

} // namespace

BENCHMARK(BM_PaintDenseBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintDense)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintDenseColourful)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintLarge)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return RunQtBenchmarks(argc, argv);
}
