// The serial line on QSerialPort: port number to device, the settings string "9600,N,8,1",
// handshake and RTS, and the buffer and CTS queries of the frame transport. A port that fails under
// us (a pulled USB adapter, a pseudo-terminal whose other side closed) is closed and the line lost.
#pragma once

#include "core/link/Link.h"

#include <QSerialPort>
#include <QString>

#include <optional>

namespace sv::link {

struct LineSettings {
    qint32 baudRate = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
};

// "9600,N,8,1": baud rate, parity N/E/O/M/S, data bits 5-8, stop bits 1, 1.5 or 2. Nothing when
// the text is not of that form.
std::optional<LineSettings> parseLineSettings(const QString &text);

// The device of serial port number n: the setting "ComDevice<n>" when present, otherwise
// /dev/ttyS<n-1>.
QString serialDevicePath(int portNumber);

class SerialLink : public Link {
    Q_OBJECT
public:
    explicit SerialLink(QObject *parent = nullptr);
    ~SerialLink() override;

    // Handshake: 0 none, 1 XON/XOFF, 2 hardware. Sets everything before the open and RTS after it.
    bool open(int portNumber, const QString &settings, int handshaking);
    bool openDevice(const QString &devicePath, const QString &settings, int handshaking);
    QString errorText() const { return m_port.errorString(); }
    QSerialPort &port() { return m_port; }
    // Whether the port reports its modem lines (false for a pseudo-terminal).
    bool modemLinesReadable() const;
    // Handshake mode for the flush before a close (the main window switches it to none).
    void setHandshaking(int handshaking);

    Kind kind() const override { return Kind::Serial; }
    bool isOpen() const override { return !wasLost() && m_port.isOpen(); }
    qint64 outBufferCount() const override;
    qint64 inBufferCount() const override;
    void clearOutput() override;
    void clearInput() override;
    bool ctsHeld() const override;
    void send(const QByteArray &bytes) override;
    QByteArray takeInput() override;
    void close() override;

private:
    // How long a clear or a close waits for written bytes to leave.
    static constexpr int kDrainBoundMs = 2000;
    // Waits, bounded, until every written byte has left the port; false when some are still there.
    bool drainOutput(int boundMs);
    // Errors of an open port after which it cannot be used any more.
    static bool portFailed(QSerialPort::SerialPortError error);

    QSerialPort m_port;
};

} // namespace sv::link
