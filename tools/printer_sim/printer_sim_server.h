#pragma once

#include "esc_pos_decoder.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QHostAddress>
#include <QTcpServer>
#include <QTimer>

class QSocketNotifier;
class QTcpSocket;

// A network receipt printer on loopback: each connection is one job, decoded
// when the terminal closes it. With an output folder every job is also
// written as job-N.bin (the bytes as received), job-N.txt, job-N.json,
// job-N-img-K.png and, in a GUI application, the preview job-N.png.
class PrinterSimServer : public QObject {
    Q_OBJECT
public:
    enum class Mode { accept, closeAtOnce, stall };

    explicit PrinterSimServer(QObject *parent = nullptr);
    ~PrinterSimServer() override;

    // On another loopback address, several simulators share the terminal's one printer port.
    bool listen(quint16 port = 0, const QHostAddress &address = QHostAddress::LocalHost);
    // A serial printer as well: a pseudo-terminal whose slave the terminal
    // opens as its built-in printer. Bytes followed by idleMs of quiet are
    // one job.
    bool openPty(int idleMs = 300);
    QString ptyPath() const { return m_ptyPath; }
    // Later connections are refused.
    void stopListening() { m_server.close(); }
    quint16 port() const { return m_server.serverPort(); }
    void setMode(Mode mode) { m_mode = mode; }
    void setOutputFolder(QString folder) { m_folder = std::move(folder); }
    // The paper's width in dots for job-N.png (576 on 80 mm paper).
    void setPreviewDots(int dots) { m_previewDots = dots; }

    struct Job {
        QByteArray bytes;
        SimJob decoded;
    };
    const QList<Job> &jobs() const { return m_jobs; }
    int connectionCount() const { return m_connections; }

    // The structured form of a decoded job.
    static QByteArray jobJson(const SimJob &job);

signals:
    void jobReceived(int index);

private:
    void onConnection();
    void finishJob(QTcpSocket *socket, const QByteArray &bytes);
    void recordJob(const QByteArray &bytes);
    void readPty();

    QTcpServer m_server;
    Mode m_mode = Mode::accept;
    QString m_folder;
    int m_previewDots = 576;
    QList<Job> m_jobs;
    int m_connections = 0;
    int m_ptyMaster = -1;
    QString m_ptyPath;
    QSocketNotifier *m_ptyNotifier = nullptr;
    QByteArray m_ptyBytes;
    QTimer m_ptyQuiet;
};
