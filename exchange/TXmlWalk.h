#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class QIODevice;
class QXmlStreamReader;

// The walk every XML reader takes: one pass of Qt's streaming reader, which
// fetches nothing from outside. A document type definition is refused
// outright (its entities are how a small file swells to gigabytes), and so
// are nesting beyond kMaxDepth and files beyond kMaxBytes. Each handler may
// answer a German reason to stop the walk with.
struct TXmlHandlers
{
    std::function<QString(QXmlStreamReader &)> start;      // at each start element, the outer one too
    std::function<QString(QXmlStreamReader &)> end;        // at each end element
    std::function<QString(QXmlStreamReader &)> characters; // at each text
    QStringList roots; // the outer elements the format has
    QString notOne;    // "keine OPML-Gliederung": what the file is not, where its outer element is another
};

constexpr int kMaxXmlDepth = 100000;
constexpr qsizetype kMaxExchangeBytes = qsizetype(512) << 20;

// The handlers of a reader with members Start, End and Text (each taking the
// stream reader and answering a reason to stop, or nothing).
template <class Reader>
TXmlHandlers HandlersOf(Reader &reader, QStringList roots, QString notOne)
{
    return {[&reader](QXmlStreamReader &x) { return reader.Start(x); },
            [&reader](QXmlStreamReader &x) { return reader.End(x); },
            [&reader](QXmlStreamReader &x) { return reader.Text(x); }, std::move(roots), std::move(notOne)};
}

// The reason the walk stopped, or empty when the whole document was read
// ("Sie ist leer." where it holds no element).
QString WalkXml(const QByteArray &bytes, const TXmlHandlers &handlers);
// The same through a device opened for reading (one that unpacks as it is read).
QString WalkXml(QIODevice &device, const TXmlHandlers &handlers);

// Why a file larger than a reader takes is refused.
QString TooLargeToExchange();
