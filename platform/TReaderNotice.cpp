#include "TReaderNotice.h"

#include "TReaderBridge.h"

#include <QAccessible>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// The notification: no widget of its own, a child of the window for the
// reader, named by its notice.
class TNoticeItem : public QAccessibleInterface
{
public:
    explicit TNoticeItem(QWidget &window)
        : window_(&window)
    {
    }

    bool isValid() const override { return !window_.isNull(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return window_ ? window_->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return window_ ? QAccessible::queryAccessibleInterface(window_.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? notice : QString(); }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return {}; }
    // A reader passes over objects without any state: this one is shown.
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invalid = window_.isNull();
        return s;
    }

    QString notice; // what it says

private:
    QPointer<QWidget> window_;
};

// Each notice is a notification of its own, so that a reader which keeps
// what it learnt of an object (its name) never speaks an older notice. The
// last few stay, as the reader asks for them after the event has come.
TNoticeItem *NewNotice(QWidget &window, const QString &text)
{
    static const char *const kProperty = "ordanixReaderNotices";
    constexpr int kKept = 4;
    QList<QVariant> kept = window.property(kProperty).toList();
    while (kept.size() >= kKept) {
        const auto id = kept.takeFirst().value<QAccessible::Id>();
        if (QAccessible::accessibleInterface(id))
            QAccessible::deleteAccessibleInterface(id);
    }
    auto *item = new TNoticeItem(window);
    item->notice = text;
    kept.append(QVariant::fromValue(QAccessible::registerAccessibleInterface(item)));
    window.setProperty(kProperty, kept);
    return item;
}

} // namespace

void ReaderNotice::Tell(QWidget &window, const QString &text)
{
    if (text.isEmpty() || !ReaderBridge::Listening())
        return;
    QTimer::singleShot(0, &window, [window = QPointer<QWidget>(&window), text] {
        if (!window)
            return;
        QAccessibleEvent shown(NewNotice(*window, text), QAccessible::ObjectShow);
        ReaderBridge::Tell(shown);
    });
}

void ReaderNotice::TellMessagesOf(QStatusBar &bar)
{
    QObject::connect(&bar, &QStatusBar::messageChanged, &bar, [&bar](const QString &text) {
        if (!text.isEmpty())
            Tell(*bar.window(), text);
    });
}
