// The TCP line on QTcpSocket. It plays the socket events the frame transport waits on: arrived data
// is appended to the shared receive buffer (gstrRxBuffer), and the shared send-complete flag
// (gblnSendComplete) is set once everything sent has gone to the network. A connection that breaks
// after it was made (the peer closed it, a network error) marks the line lost.
#pragma once

#include "core/link/Link.h"

#include <QTcpSocket>

namespace sv::link {

// "192.168.001.020" -> "192.168.1.20": each octet as a plain decimal number. Text that is not a
// dotted address (a host name) is returned trimmed and unchanged.
QString hostAddressFromStored(const QString &stored);

class TcpLink : public Link {
    Q_OBJECT
public:
    explicit TcpLink(QObject *parent = nullptr);

    // Starts connecting and waits, bounded, for connected or an error, letting events run.
    bool connectTo(const QString &storedHost, quint16 port, int waitMs = 3000);
    QTcpSocket &socket() { return m_socket; }

    Kind kind() const override { return Kind::Tcp; }
    bool isOpen() const override { return !wasLost() && m_socket.state() == QAbstractSocket::ConnectedState; }
    qint64 outBufferCount() const override { return m_socket.bytesToWrite(); }
    qint64 inBufferCount() const override { return m_socket.bytesAvailable(); }
    void clearOutput() override {}
    void clearInput() override { m_socket.readAll(); }
    bool ctsHeld() const override { return true; }
    void send(const QByteArray &bytes) override;
    QByteArray takeInput() override { return m_socket.readAll(); }
    void close() override;

signals:
    void connectedToIndicator();

private:
    QTcpSocket m_socket;
    bool m_closing = false;
    bool m_connected = false; // the connection was made; a break after it is a lost line
};

} // namespace sv::link
