/*
 * Plays a shop scale on a pseudo-terminal whose slave the terminal opens through a symlink.
 * Incoming bytes go from readMaster(), which cuts them into commands, to answer(), which replies
 * in the protocol of m_type; type 10 is never asked and sends from a timer instead. Outgoing bytes
 * pass through sendRaw() into m_output, and flush() writes what the pty accepts. openPair() and
 * closePair() create and drop the whole connection, so unplugging and replugging use the same
 * steps as construction and destruction.
 */
#include "scale_simulator.h"

#include <QFile>
#include <QSocketNotifier>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <random>

namespace {

constexpr char kEnq = 0x05;
constexpr char kAck = 0x06;
constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;
constexpr char kDc1 = 0x11;
constexpr char kCr = 0x0D;
constexpr char kRs = 0x1E;

// 1234 becomes "01234". Padding never cuts, so a value above 99999 makes the frame longer.
QByteArray digits5(qint64 thousandths)
{
    return QByteArray::number(thousandths).rightJustified(5, '0');
}

// The B constants are codes, not necessarily the rates themselves, hence the table. 0 stands for a
// rate not listed.
int baudOf(speed_t speed)
{
    switch (speed) {
    case B1200:
        return 1200;
    case B2400:
        return 2400;
    case B4800:
        return 4800;
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    default:
        return 0;
    }
}

} // namespace

ScaleSimulator::ScaleSimulator(int type, QString linkPath, QObject *parent)
    : QObject(parent), m_type(type), m_linkPath(std::move(linkPath))
{
    openPair();
}

ScaleSimulator::~ScaleSimulator()
{
    closePair();
}

bool ScaleSimulator::openPair()
{
    char name[256] = {};
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
        return false;
    // Raw once, before anyone opens the slave: no echo of the first answers.
    termios raw {};
    if (::tcgetattr(m_slave, &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(m_slave, TCSANOW, &raw);
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_slavePath = QString::fromLocal8Bit(name);
    // The link is made under a second name and renamed over the old one, so the path never goes
    // missing in between. A leftover from an earlier run goes first, as symlink() fails on an
    // existing name.
    const QString fresh = m_linkPath + QStringLiteral(".new");
    QFile::remove(fresh);
    ::symlink(name, fresh.toLocal8Bit().constData());
    ::rename(fresh.toLocal8Bit().constData(), m_linkPath.toLocal8Bit().constData());
    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ScaleSimulator::readMaster);
    m_writable = new QSocketNotifier(m_master, QSocketNotifier::Write, this);
    // A pty nearly always has room, so this notifier would fire without end. flush() enables it
    // only while bytes are waiting.
    m_writable->setEnabled(false);
    connect(m_writable, &QSocketNotifier::activated, this, &ScaleSimulator::flush);
    if (m_type == 10)
        m_streamTimer.start(m_streamIntervalMs, [this] { streamTick(); });
    return true;
}

// Can be called again on a closed pair: the descriptors are -1 and the notifiers null by then.
// replug() and the destructor rely on that.
void ScaleSimulator::closePair()
{
    m_streamTimer.stop();
    // Notifiers are disabled before their descriptor closes. They are deleted later because this
    // may run inside a notifier's own signal, for instance when a bytesReceived handler unplugs
    // the scale.
    for (QSocketNotifier **notifier : {&m_notifier, &m_writable}) {
        if (*notifier) {
            (*notifier)->setEnabled(false);
            (*notifier)->deleteLater();
            *notifier = nullptr;
        }
    }
    // Bytes not yet written belong to the old connection and must not turn up on the next one.
    m_output.clear();
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
    m_master = m_slave = -1;
}

// Sends nothing itself; the value shows in the next frame that is built from it.
void ScaleSimulator::setWeight(qint64 thousandths)
{
    m_weight = thousandths;
}

void ScaleSimulator::setStreamInterval(qint64 ms)
{
    m_streamIntervalMs = ms;
    // Restarting the timer makes the new interval count from now instead of after the pending
    // tick.
    if (m_type == 10 && isPlugged())
        m_streamTimer.start(m_streamIntervalMs, [this] { streamTick(); });
}

void ScaleSimulator::sendRaw(const QByteArray &bytes)
{
    // Without a pair the bytes are dropped, not kept for the next replug.
    if (m_master < 0)
        return;
    m_output.append(bytes);
    flush();
}

void ScaleSimulator::flush()
{
    // A full pty takes the rest when it has room again.
    while (!m_output.isEmpty()) {
        // Split mode hands over one byte per write, so a reader may see a frame in pieces.
        const qsizetype size = m_splitBytes ? 1 : m_output.size();
        const ssize_t written = ::write(m_master, m_output.constData(), size_t(size));
        // The master is non-blocking, so a full pty ends the loop here and the rest stays queued
        // in order.
        if (written <= 0)
            break;
        m_sent += written;
        m_output.remove(0, written);
    }
    if (m_writable)
        m_writable->setEnabled(!m_output.isEmpty());
}

void ScaleSimulator::sendGarbage(int count, quint32 seed)
{
    // Bytes below 0x20 could end a frame; 0xD0 after '0' spells "0D" in hex.
    std::mt19937 random(seed);
    // The same seed gives the same bytes, so a run can be repeated.
    QByteArray bytes;
    bytes.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Values run from 32 to 255. 'S' and '1' are replaced because the weight frames of types
        // 0, 5, 7, 8 and 10 begin with one of them.
        const int value = int(random() % 224) + 32;
        bytes.append(char(value == 'S' || value == '1' ? 0xD0 : value));
    }
    sendRaw(bytes);
}

void ScaleSimulator::sendBarcode(const QString &code)
{
    const QByteArray text = code.toUtf8();
    if (m_type == 7)
        sendRaw("08" + text + kEtx);
    else if (m_type == 8)
        sendRaw("S08" + text + kCr);
}

void ScaleSimulator::unplug(bool halfFrame)
{
    // Has to come before closePair(), after which sendRaw() drops everything. For type 8 at 1234
    // the terminal is sent "S1440", the first five of ten bytes.
    if (halfFrame) {
        const QByteArray frame = weightFrame(m_weight);
        sendRaw(frame.left(frame.size() / 2));
    }
    closePair();
    QFile::remove(m_linkPath);
}

// Closes first, so it also works on a scale still plugged in. The link then points at the new
// slave; false means no pty could be opened.
bool ScaleSimulator::replug()
{
    closePair();
    return openPair();
}

ScaleSimulator::LineSettings ScaleSimulator::lineSettings() const
{
    LineSettings settings;
    termios attributes {};
    // On Linux, asking the master returns the slave's settings, which is how the simulator learns
    // the speed and flow control the terminal chose.
    if (m_master >= 0 && ::tcgetattr(m_master, &attributes) == 0) {
        settings.baudRate = baudOf(::cfgetospeed(&attributes));
        settings.xonXoff = (attributes.c_iflag & IXON) && (attributes.c_iflag & IXOFF);
    }
    return settings;
}

// 1234 thousandths give "ST, 01.234 kg" and a line end for types 0 and 5, and "S14401234" with CR
// for type 8. An unknown type gives an empty frame, which sends nothing.
QByteArray ScaleSimulator::weightFrame(qint64 thousandths) const
{
    switch (m_type) {
    case 0:
    case 5: {
        // 15 characters, a space at the fourth, the number in the next six.
        const QByteArray number = QByteArray::number(thousandths / 1000).rightJustified(2, '0')
                                  + '.' + QByteArray::number(thousandths % 1000).rightJustified(3, '0');
        return "ST, " + number + " kg\r\n";
    }
    case 4:
        return kStx + digits5(thousandths) + kCr;
    case 7:
        return "11" + digits5(thousandths) + kEtx;
    case 8:
        return "S144" + digits5(thousandths) + kCr;
    case 10:
        return 'S' + digits5(thousandths) + kRs;
    default:
        return {};
    }
}

// These frames are as long as a normal five-digit one, so a reader that counts bytes stays in
// step. Type 10 keeps its digits and marks overload by the leading 'U'.
QByteArray ScaleSimulator::overloadFrame() const
{
    switch (m_type) {
    case 0:
    case 5:
        return "ST, --.--- kg\r\n";
    case 4:
        // Wrapped in a QByteArray because a char plus a string literal would be pointer
        // arithmetic.
        return QByteArray(1, kStx) + "c0000" + kCr;
    case 7:
        return QByteArray("11-----") + kEtx;
    case 8:
        return QByteArray("S144-----") + kCr;
    case 10:
        return 'U' + digits5(m_weight) + kRs;
    default:
        return {};
    }
}

// In the unstable scenario each call returns 10 more than the last, so two frames in a row never
// agree. It changes state and should be called once per frame.
qint64 ScaleSimulator::nextWeight()
{
    switch (m_scenario) {
    case Scenario::zero:
        return 0;
    case Scenario::unstable:
        return m_weight + 10 * ++m_unstableStep;
    default:
        return m_weight;
    }
}

QByteArray ScaleSimulator::nextWeightFrame()
{
    if (m_scenario == Scenario::overload)
        return overloadFrame();
    return weightFrame(nextWeight());
}

void ScaleSimulator::readMaster()
{
    char chunk[4096];
    const ssize_t count = ::read(m_master, chunk, sizeof chunk);
    // The simulator holds the slave open itself, so the master never reads EIO.
    if (count <= 0)
        return;
    const QByteArray bytes(chunk, int(count));
    m_received.append(bytes);
    // m_received keeps everything for the observer, while m_pending holds only what is not yet cut
    // into commands.
    m_pending.append(bytes);
    // Commands are taken whole; anything else waits for more bytes.
    for (;;) {
        // Index of the command's last byte, or -1 while none is complete. Types 0, 4 and 5 use
        // single-byte commands; type 7 ends at ETX and type 8 at CR.
        qsizetype end = -1;
        if (m_type == 0 || m_type == 5 || m_type == 4) {
            end = m_pending.isEmpty() ? -1 : 0;
        } else if (m_type == 7) {
            end = m_pending.indexOf(kEtx);
        } else if (m_type == 8) {
            end = m_pending.indexOf(kCr);
        }
        if (end < 0)
            break;
        // The end byte stays in the command, as answer() compares with it included.
        QByteArray command = m_pending.left(end + 1);
        m_pending.remove(0, end + 1);
        // The poll's trailing SOH follows its ETX.
        while (command.startsWith('\x01'))
            command.remove(0, 1);
        answer(command);
    }
    // Other types have no commands, so their input would otherwise pile up here.
    if (m_type != 0 && m_type != 4 && m_type != 5 && m_type != 7 && m_type != 8)
        m_pending.clear();
    emit bytesReceived();
}

// A command that matches nothing gets no reply. Types 0 and 5 take two steps: ENQ is acknowledged,
// then DC1 fetches the weight.
void ScaleSimulator::answer(const QByteArray &command)
{
    switch (m_type) {
    case 0:
    case 5:
        if (command.at(0) == kEnq)
            sendRaw(QByteArray(1, kAck));
        else if (command.at(0) == kDc1 && m_answerDataRequest)
            sendRaw(nextWeightFrame());
        break;
    case 4:
        if (command.at(0) == 'W')
            sendRaw(nextWeightFrame());
        break;
    case 7:
        if (command == QByteArray("13") + kEtx) {
            // The last digit is '4' when there is a weight to fetch and '3' otherwise, so the
            // reply is "1300004" or "1300003" plus ETX.
            const bool zero = m_scenario == Scenario::zero || !m_statusAsksWeight;
            sendRaw(QByteArray("13000") + '0' + (zero ? '3' : '4') + kEtx);
        } else if (command == QByteArray("11") + kEtx) {
            sendRaw(nextWeightFrame());
        } else if (command == QByteArray("01") + kEtx) {
            m_scannerOn = true;
        } else if (command == QByteArray("06") + kEtx) {
            m_scannerOn = false;
        }
        break;
    case 8:
        if (command == QByteArray("S14") + kCr)
            sendRaw(nextWeightFrame());
        else if (command == QByteArray("S01") + kCr)
            m_scannerOn = true;
        else if (command == QByteArray("S02") + kCr)
            m_scannerOn = false;
        break;
    default:
        break;
    }
}

// Sends one frame and arms the timer again with the current interval, so the stream lasts until
// closePair() stops it.
void ScaleSimulator::streamTick()
{
    sendRaw(nextWeightFrame());
    m_streamTimer.start(m_streamIntervalMs, [this] { streamTick(); });
}
