#include "TFormStorage.h"

#include "TPrivateFolder.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace {

// How often and how long to wait for the window manager's frame.
constexpr int kFramePollMs = 50;
constexpr int kFramePolls = 40;

// The screen under most of the rectangle, or the primary one when none is.
const QScreen *ScreenUnder(const QRect &frame)
{
    const QScreen *best = QGuiApplication::primaryScreen();
    qint64 bestArea = 0;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect common = screen->availableGeometry().intersected(frame);
        const qint64 area = qint64(common.width()) * common.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best;
}

// The settings name the user's projects and folders: their file is made
// the user's alone before anything is written to it (Windows keeps them in
// the registry, under the user's own key).
void KeepSettingsPrivate()
{
    const QSettings settings;
#ifdef Q_OS_WIN
    if (settings.format() == QSettings::NativeFormat)
        return;
#endif
    KeepFilePrivate(settings.fileName());
}

} // namespace

TFormStorage::TFormStorage(QWidget *form, QString key)
    : form(form)
    , key(std::move(key))
{
    KeepSettingsPrivate();
}

bool TFormStorage::RestoreFormPlacement()
{
    const QSettings settings;
    const QByteArray placement = settings.value(key).toByteArray();
    if (placement.isEmpty() || !form->restoreGeometry(placement))
        return false;
    FitOnScreen(*form);
    return true;
}

void TFormStorage::SaveFormPlacement()
{
    QSettings settings;
    settings.setValue(key, form->saveGeometry());
}

// A placement kept from another screen layout or scale may not fit any
// screen now: it is shrunk to the screen under most of it and moved onto
// it, so the title and the menu bar can always be reached.
void TFormStorage::FitOnScreen(QWidget &window)
{
    if (window.isMaximized() || window.isFullScreen())
        return;
    const QRect frame = window.frameGeometry();
    for (const QScreen *screen : QGuiApplication::screens())
        if (screen->availableGeometry().contains(frame))
            return;
    const QScreen *screen = ScreenUnder(frame);
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // The frame's decoration is kept out of the room left for the window.
    const QSize decoration = frame.size() - window.geometry().size();
    const QSize size = window.geometry().size().boundedTo(available.size() - decoration);
    QRect placed(frame.topLeft(), size + decoration);
    if (!available.intersects(frame))
        placed.moveCenter(available.center());
    placed.moveLeft(std::clamp(placed.left(), available.left(), available.right() - placed.width() + 1));
    placed.moveTop(std::clamp(placed.top(), available.top(), available.bottom() - placed.height() + 1));
    window.resize(size);
    window.move(placed.topLeft());
}

// Before the first showing a window has no frame, so the size chosen for it
// may leave the title bar's height hanging off the screen's bottom (seen at
// a scale of 2 on a 1280 x 1024 screen: the status bar below the screen).
// The frame arrives from the window manager a little after the window is
// shown; then the window is fitted again. Without a window manager no frame
// comes, and nothing needs doing.
void TFormStorage::FitOnScreenWhenFramed(QWidget &window)
{
    QPointer<QWidget> watched(&window);
    auto polls = std::make_shared<int>(0);
    auto *timer = new QTimer(&window);
    timer->setInterval(kFramePollMs);
    QObject::connect(timer, &QTimer::timeout, timer, [watched, timer, polls] {
        const QWindow *handle = watched ? watched->windowHandle() : nullptr;
        const bool framed = handle && !handle->frameMargins().isNull();
        if (framed && watched)
            FitOnScreen(*watched);
        if (framed || ++*polls >= kFramePolls)
            timer->deleteLater();
    });
    timer->start();
}
