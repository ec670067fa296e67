#include "core/link/SerialLink.h"

#include "core/SettingsKeys.h"

#include <QElapsedTimer>
#include <QThread>

#ifdef Q_OS_UNIX
#include <sys/ioctl.h>
#include <termios.h>
#endif

namespace sv::link {

std::optional<LineSettings> parseLineSettings(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    LineSettings s;
    bool ok = false;
    s.baudRate = parts[0].trimmed().toInt(&ok);
    if (!ok || s.baudRate <= 0)
        return std::nullopt;
    const QString parity = parts[1].trimmed().toUpper();
    if (parity == QLatin1String("N"))
        s.parity = QSerialPort::NoParity;
    else if (parity == QLatin1String("E"))
        s.parity = QSerialPort::EvenParity;
    else if (parity == QLatin1String("O"))
        s.parity = QSerialPort::OddParity;
    else if (parity == QLatin1String("M"))
        s.parity = QSerialPort::MarkParity;
    else if (parity == QLatin1String("S"))
        s.parity = QSerialPort::SpaceParity;
    else
        return std::nullopt;
    const int bits = parts[2].trimmed().toInt(&ok);
    if (!ok || bits < 5 || bits > 8)
        return std::nullopt;
    s.dataBits = static_cast<QSerialPort::DataBits>(bits);
    const QString stop = parts[3].trimmed();
    if (stop == QLatin1String("1"))
        s.stopBits = QSerialPort::OneStop;
    else if (stop == QLatin1String("1.5") || stop == QLatin1String("1,5"))
        s.stopBits = QSerialPort::OneAndHalfStop;
    else if (stop == QLatin1String("2"))
        s.stopBits = QSerialPort::TwoStop;
    else
        return std::nullopt;
    return s;
}

QString serialDevicePath(int portNumber)
{
    const QString configured = readSetting(comDeviceKey(portNumber)).trimmed();
    if (!configured.isEmpty())
        return configured;
    return QStringLiteral("/dev/ttyS") + QString::number(portNumber - 1);
}

SerialLink::SerialLink(QObject *parent) : Link(parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, &Link::dataArrived);
    connect(&m_port, &QSerialPort::bytesWritten, this, [this] {
        if (m_port.bytesToWrite() == 0)
            emit sendComplete();
    });
    connect(&m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        if (!portFailed(error) || !m_port.isOpen() || wasLost())
            return;
        markLost();
        // A port whose device is gone keeps reporting itself readable: left open, it would keep the
        // event loop busy at full load. Closed from the event loop, not from inside the port's own
        // notification.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_port.isOpen())
                    m_port.close();
            },
            Qt::QueuedConnection);
    });
}

bool SerialLink::portFailed(QSerialPort::SerialPortError error)
{
    // Qt 6 no longer reports framing, parity or break; what it does report on an open port means the
    // device cannot be read or written any more.
    return error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
           error == QSerialPort::WriteError || error == QSerialPort::DeviceNotFoundError;
}

SerialLink::~SerialLink() = default;

bool SerialLink::open(int portNumber, const QString &settings, int handshaking)
{
    return openDevice(serialDevicePath(portNumber), settings, handshaking);
}

void SerialLink::setHandshaking(int handshaking)
{
    m_port.setFlowControl(handshaking == 1   ? QSerialPort::SoftwareControl
                          : handshaking == 2 ? QSerialPort::HardwareControl
                                             : QSerialPort::NoFlowControl);
}

bool SerialLink::openDevice(const QString &devicePath, const QString &settings, int handshaking)
{
    if (m_port.isOpen())
        m_port.close();
    if (wasLost())
        return false; // a lost line is not opened again: the caller makes a new one
    m_port.setPortName(devicePath);
    // A settings string the port cannot take leaves the previous settings; the open decides.
    if (const auto s = parseLineSettings(settings)) {
        m_port.setBaudRate(s->baudRate);
        m_port.setParity(s->parity);
        m_port.setDataBits(s->dataBits);
        m_port.setStopBits(s->stopBits);
    }
    setHandshaking(handshaking);
    if (!m_port.open(QIODevice::ReadWrite))
        return false;
    // RTS cannot be driven with hardware handshake (the driver owns it) nor on a line without
    // modem lines; asking anyway would only raise an error on the port.
    if (handshaking != 2 && modemLinesReadable())
        m_port.setRequestToSend(true);
    return true;
}

bool SerialLink::modemLinesReadable() const
{
#ifdef Q_OS_UNIX
    if (!m_port.isOpen())
        return false;
    int lines = 0;
    return ::ioctl(int(m_port.handle()), TIOCMGET, &lines) != -1;
#else
    return true;
#endif
}

qint64 SerialLink::outBufferCount() const
{
    if (!isOpen())
        return 0;
    qint64 count = m_port.bytesToWrite();
#ifdef Q_OS_UNIX
    // What the driver still holds counts too: the indicator takes one character at a time.
    int queued = 0;
    if (::ioctl(int(m_port.handle()), TIOCOUTQ, &queued) != -1 && queued > 0)
        count += queued;
#endif
    return count;
}

qint64 SerialLink::inBufferCount() const
{
    return isOpen() ? m_port.bytesAvailable() : 0;
}

bool SerialLink::drainOutput(int boundMs)
{
    QElapsedTimer clock;
    clock.start();
    while (isOpen() && m_port.bytesToWrite() > 0 && clock.elapsed() < boundMs) {
        if (!m_port.waitForBytesWritten(int(boundMs - clock.elapsed())))
            break;
    }
    // Then what the driver still holds. Polled rather than handed to tcdrain(), which would wait
    // without end for a line that its handshake holds back.
    while (isOpen() && outBufferCount() > 0 && clock.elapsed() < boundMs)
        QThread::msleep(1);
    if (!isOpen() || outBufferCount() > 0)
        return false;
#ifdef Q_OS_UNIX
    // The last characters in the transmitter itself.
    ::tcdrain(int(m_port.handle()));
#endif
    return true;
}

void SerialLink::clearOutput()
{
    if (!isOpen())
        return;
    // Only what has not left yet is thrown away. Clearing at once would also lose what has already
    // been written: a pseudo-terminal drops whatever its other side has not read yet.
    drainOutput(kDrainBoundMs);
    if (outBufferCount() > 0)
        m_port.clear(QSerialPort::Output);
}

void SerialLink::clearInput()
{
    if (!isOpen())
        return;
    m_port.clear(QSerialPort::Input);
    m_port.readAll();
}

bool SerialLink::ctsHeld() const
{
    if (!isOpen())
        return false;
#ifdef Q_OS_UNIX
    int lines = 0;
    if (::ioctl(int(m_port.handle()), TIOCMGET, &lines) == -1)
        return true;
    return (lines & TIOCM_CTS) != 0;
#else
    return (const_cast<QSerialPort &>(m_port).pinoutSignals() & QSerialPort::ClearToSendSignal) != 0;
#endif
}

void SerialLink::send(const QByteArray &bytes)
{
    if (!isOpen())
        return;
    m_port.write(bytes);
    m_port.flush();
}

QByteArray SerialLink::takeInput()
{
    return isOpen() ? m_port.readAll() : QByteArray();
}

void SerialLink::close()
{
    if (m_port.isOpen()) {
        // What was written (the closing commands) leaves before the port closes.
        if (!wasLost())
            drainOutput(kDrainBoundMs);
        m_port.close();
    }
}

} // namespace sv::link
