/*
 * Collects the bytes sent over TCP or a pseudo-terminal into jobs, decodes them and writes the
 * results to a folder. A TCP job ends when the sender disconnects; a serial line has no such end,
 * so there a pause in the data closes the job. Both ways meet in recordJob, which decodes, writes
 * the files, stores the job and only then emits jobReceived. Everything runs from signals and
 * timers, so an event loop is needed.
 */
#include "printer_sim_server.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <utility>

#include <QDir>
#include <QGuiApplication>
#include <QFile>
#include <QSaveFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>

#include <memory>

namespace {

// These names go into the JSON files as "kind", so their readers depend on them.
const char *kindName(SimEvent::Kind kind)
{
    switch (kind) {
    case SimEvent::line:
        return "line";
    case SimEvent::cut:
        return "cut";
    case SimEvent::drawer:
        return "drawer";
    case SimEvent::qrCode:
        return "qr";
    case SimEvent::barcode:
        return "code128";
    case SimEvent::image:
        return "image";
    case SimEvent::label:
        return "label";
    case SimEvent::unknown:
        return "unknown";
    case SimEvent::truncated:
        return "truncated";
    }
    return "unknown";
}

// Whole or not at all: readers poll for these files while they are written.
void writeFile(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and puts it in place on commit. After a failed or short
    // write there is no commit, and a file already at the path stays as it was.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        file.commit();
}

} // namespace

PrinterSimServer::PrinterSimServer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &PrinterSimServer::onConnection);
}

bool PrinterSimServer::listen(quint16 port, const QHostAddress &address)
{
    return m_server.listen(address, port);
}

void PrinterSimServer::onConnection()
{
    // One signal may stand for several waiting connections, so all of them are taken.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        ++m_connections;
        socket->setParent(this);
        if (m_mode == Mode::closeAtOnce) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // With a read buffer of one byte Qt soon stops taking data from the system. No handlers
        // are connected, so such a connection never becomes a job.
        if (m_mode == Mode::stall) {
            // Reads nothing: the terminal's writes back up.
            socket->setReadBufferSize(1);
            continue;
        }
        // Shared by both handlers below, so the bytes last as long as the socket's connections to
        // them.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [socket, buffer] { buffer->append(socket->readAll()); });
        // Bytes may still wait in the socket when it disconnects; they are read before the job is
        // closed.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            finishJob(socket, *buffer);
        });
    }
}

PrinterSimServer::~PrinterSimServer()
{
    if (m_ptyMaster >= 0)
        ::close(m_ptyMaster);
}

// Opens the master side and listens on it; the sender opens the path in m_ptyPath. idleMs is how
// long the line must be silent before the bytes so far count as one job, so a sender that pauses
// longer within a job gets it split in two.
bool PrinterSimServer::openPty(int idleMs)
{
    // O_NOCTTY keeps the terminal from becoming this process's controlling one.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0)
        return false;
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        ::close(master);
        return false;
    }
    // Raw both ways: a printer sees the bytes as they were written.
    termios raw{};
    // A terminal in its usual mode may echo bytes and translate line ends, which would alter 0A
    // and 0D inside a picture.
    if (::tcgetattr(master, &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(master, TCSANOW, &raw);
    }
    m_ptyMaster = master;
    // ptsname may return a static buffer, so the path is copied at once.
    m_ptyPath = QString::fromLocal8Bit(::ptsname(master));
    m_ptyQuiet.setSingleShot(true);
    m_ptyQuiet.setInterval(idleMs);
    connect(&m_ptyQuiet, &QTimer::timeout, this, [this] {
        // The buffer is emptied before the job is recorded, so bytes that come later start a new
        // one.
        const QByteArray bytes = std::exchange(m_ptyBytes, QByteArray());
        recordJob(bytes);
    });
    m_ptyNotifier = new QSocketNotifier(master, QSocketNotifier::Read, this);
    connect(m_ptyNotifier, &QSocketNotifier::activated, this, &PrinterSimServer::readPty);
    return true;
}

// Takes up to 4096 bytes a call; the notifier fires again while more is waiting.
void PrinterSimServer::readPty()
{
    char buffer[4096];
    const ssize_t got = ::read(m_ptyMaster, buffer, sizeof buffer);
    // While the other side is closed the descriptor can keep reporting itself as ready, and the
    // notifier would fire without pause. It is therefore switched off for 20 ms.
    if (got <= 0) {
        // No slave open (EIO) until the terminal opens it: wait a little.
        m_ptyNotifier->setEnabled(false);
        QTimer::singleShot(20, this, [this] { m_ptyNotifier->setEnabled(true); });
        return;
    }
    m_ptyBytes.append(buffer, qsizetype(got));
    // Starting a running timer restarts it, so it fires only after the last piece of data.
    m_ptyQuiet.start();
}

// Called from the socket's own signal, so the socket may only be deleted later. This also keeps
// bytes valid, since they belong to a handler connected to that socket.
void PrinterSimServer::finishJob(QTcpSocket *socket, const QByteArray &bytes)
{
    socket->deleteLater();
    recordJob(bytes);
}

void PrinterSimServer::recordJob(const QByteArray &bytes)
{
    // A connection that carried nothing (a printer check) is no job.
    if (bytes.isEmpty())
        return;
    Job job{bytes, EscPosDecoder::decode(bytes)};
    // Taken before the append, so it is the place the job will have. Files count from 1: index 0
    // writes job-1.bin and the rest.
    const int index = int(m_jobs.size());
    if (!m_folder.isEmpty()) {
        QDir().mkpath(m_folder);
        const QString stem = QDir(m_folder).filePath(QStringLiteral("job-%1").arg(index + 1));
        // The events last: a reader that waits for them finds the other files there.
        writeFile(stem + QStringLiteral(".bin"), bytes);
        writeFile(stem + QStringLiteral(".txt"), job.decoded.transcript().toUtf8());
        int image = 0;
        // These pointers lead into job.decoded, so they must be done with before job is moved into
        // m_jobs.
        for (const SimEvent *event : job.decoded.ofKind(SimEvent::image))
            event->picture.save(stem + QStringLiteral("-img-%1.png").arg(++image));
        // Text needs fonts, which only a GUI application has.
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            job.decoded.preview(m_previewDots).save(stem + QStringLiteral(".png"));
        writeFile(stem + QStringLiteral(".json"), jobJson(job.decoded));
    }
    // The job is stored before the signal, so a receiver can look it up by index straight away.
    m_jobs.append(std::move(job));
    emit jobReceived(index);
}

// Writes the text lines and, for each event, an object whose fields depend on its kind; a reader
// has to look at "kind" first.
QByteArray PrinterSimServer::jobJson(const SimJob &job)
{
    QJsonArray events;
    for (const SimEvent &event : job.events) {
        QJsonObject object{{QStringLiteral("kind"), QString::fromLatin1(kindName(event.kind))}};
        switch (event.kind) {
        case SimEvent::line: {
            object[QStringLiteral("align")] = event.align;
            QJsonArray runs;
            for (const SimRun &run : event.runs)
                runs.append(QJsonObject{{QStringLiteral("x"), run.position},
                                        {QStringLiteral("text"), run.text},
                                        {QStringLiteral("bold"), run.style.bold},
                                        {QStringLiteral("underline"), run.style.underline},
                                        {QStringLiteral("reverse"), run.style.reverse},
                                        {QStringLiteral("height"), run.style.height},
                                        {QStringLiteral("width"), run.style.width}});
            object[QStringLiteral("runs")] = runs;
            break;
        }
        case SimEvent::cut:
            object[QStringLiteral("full")] = event.full;
            break;
        case SimEvent::drawer:
            object[QStringLiteral("pin")] = event.pin;
            object[QStringLiteral("on")] = event.onTime;
            object[QStringLiteral("off")] = event.offTime;
            break;
        // A QR code has its own two fields and then shares the content field with barcodes.
        case SimEvent::qrCode:
            object[QStringLiteral("module")] = event.moduleSize;
            object[QStringLiteral("level")] = QString(QLatin1Char(event.level));
            [[fallthrough]];
        case SimEvent::barcode:
            // Latin-1 turns each byte into one character, so no byte of the content is lost.
            object[QStringLiteral("content")] = QString::fromLatin1(event.content);
            break;
        case SimEvent::image:
            object[QStringLiteral("align")] = event.align;
            object[QStringLiteral("width")] = event.picture.width();
            object[QStringLiteral("height")] = event.picture.height();
            break;
        case SimEvent::label: {
            object[QStringLiteral("language")] = event.language;
            object[QStringLiteral("size")] = event.labelSize;
            object[QStringLiteral("copies")] = event.copies;
            QJsonArray texts;
            for (const SimLabelText &text : event.labelTexts)
                texts.append(QJsonObject{{QStringLiteral("x"), text.x},
                                         {QStringLiteral("y"), text.y},
                                         {QStringLiteral("text"), text.text}});
            object[QStringLiteral("texts")] = texts;
            break;
        }
        case SimEvent::unknown:
        case SimEvent::truncated:
            object[QStringLiteral("offset")] = qint64(event.offset);
            object[QStringLiteral("bytes")] = QString::fromLatin1(event.bytes.toHex(' '));
            break;
        }
        events.append(object);
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("lines"), QJsonArray::fromStringList(job.lines())},
                                     {QStringLiteral("events"), events}})
        .toJson();
}
