#pragma once

#include "common/clock.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

// A scale of one type on the master side of a pseudo-terminal. It answers
// the plug-in's commands by the type's protocol and records every byte it
// receives. It never sets the line: the settings seen are the plug-in's.
class ScaleSimulator : public QObject {
    Q_OBJECT
public:
    enum class Scenario { weight, zero, unstable, overload };

    struct LineSettings {
        int baudRate = 0;
        bool xonXoff = false;
    };

    // linkPath: a symbolic link that names the current slave.
    ScaleSimulator(int type, QString linkPath, QObject *parent = nullptr);
    ~ScaleSimulator() override;

    bool isPlugged() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }
    QString linkPath() const { return m_linkPath; }
    int type() const { return m_type; }

    // Thousandths of the unit.
    void setWeight(qint64 thousandths);
    void setScenario(Scenario scenario) { m_scenario = scenario; }
    // Type 10 streams a frame at this interval on the clock.
    void setStreamInterval(qint64 ms);
    // Type 7's status frame: "4" asks for the weight request, "3" means zero.
    void setStatusAsksWeight(bool asks) { m_statusAsksWeight = asks; }
    // Answers go out one byte per write.
    void setSplitBytes(bool split) { m_splitBytes = split; }
    // Types 0 and 5: ACK the poll but leave the data request unanswered.
    void setAnswerDataRequest(bool answer) { m_answerDataRequest = answer; }

    void sendRaw(const QByteArray &bytes);
    // Random bytes that end no frame of any type.
    void sendGarbage(int count, quint32 seed = 1);
    void sendBarcode(const QString &code);
    // Closes the master, after half a weight frame when halfFrame is set.
    void unplug(bool halfFrame = false);
    // A new pair; the link then names the new slave.
    bool replug();

    QByteArray received() const { return m_received; }
    qsizetype sentCount() const { return m_sent; }
    // Bytes waiting for room in the pty.
    qsizetype outputPending() const { return m_output.size(); }
    void clearReceived() { m_received.clear(); }
    // How many times bytes arrived that hold this sequence.
    int countOf(const QByteArray &sequence) const { return int(m_received.count(sequence)); }
    LineSettings lineSettings() const;
    bool scannerOn() const { return m_scannerOn; }

    // The frame this scale sends for a weight (in thousandths), by type.
    QByteArray weightFrame(qint64 thousandths) const;
    QByteArray overloadFrame() const;

signals:
    void bytesReceived();

private:
    bool openPair();
    void closePair();
    void readMaster();
    void flush();
    void answer(const QByteArray &command);
    QByteArray nextWeightFrame();
    qint64 nextWeight();
    void streamTick();

    int m_type;
    QString m_linkPath;
    QString m_slavePath;
    int m_master = -1;
    int m_slave = -1;
    QSocketNotifier *m_notifier = nullptr;
    QSocketNotifier *m_writable = nullptr;
    QByteArray m_output;
    QByteArray m_received;
    QByteArray m_pending;
    qsizetype m_sent = 0;
    qint64 m_weight = 1234;
    qint64 m_unstableStep = 0;
    Scenario m_scenario = Scenario::weight;
    bool m_statusAsksWeight = true;
    bool m_splitBytes = false;
    bool m_answerDataRequest = true;
    bool m_scannerOn = false;
    qint64 m_streamIntervalMs = 100;
    ClockTimer m_streamTimer;
};
