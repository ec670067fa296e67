#include "core/link/TcpLink.h"

#include "core/SharedState.h"
#include "core/link/BusyGate.h"

#include <QElapsedTimer>
#include <QTimer>

namespace sv::link {

QString hostAddressFromStored(const QString &stored)
{
    const QString text = stored.trimmed();
    const QStringList octets = text.split(QLatin1Char('.'));
    if (octets.size() != 4)
        return text;
    QStringList plain;
    for (const QString &octet : octets) {
        bool ok = false;
        const int value = octet.toInt(&ok);
        if (!ok || value < 0 || value > 255)
            return text;
        plain << QString::number(value);
    }
    return plain.join(QLatin1Char('.'));
}

TcpLink::TcpLink(QObject *parent) : Link(parent)
{
    connect(&m_socket, &QTcpSocket::readyRead, this, [this] {
        state().gstrRxBuffer += m_socket.readAll();
        emit dataArrived();
    });
    connect(&m_socket, &QTcpSocket::bytesWritten, this, [this] {
        if (m_socket.bytesToWrite() == 0) {
            state().gblnSendComplete = true;
            emit sendComplete();
        }
    });
    connect(&m_socket, &QTcpSocket::connected, this, [this] {
        m_connected = true;
        // Frames are a few bytes each and every one waits for its answer: without this the
        // unanswered ESC before "<KB40>" holds the next frame back until the peer's delayed ACK.
        m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        emit connectedToIndicator();
    });
    // Whatever ends a connection we did not close ourselves - the peer closing it, a reset, a
    // network error - loses the line. An error that leaves the socket connected does not.
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this] {
        if (m_connected && !m_closing && m_socket.state() != QAbstractSocket::ConnectedState)
            markLost();
    });
    connect(&m_socket, &QTcpSocket::disconnected, this, [this] {
        if (m_connected && !m_closing)
            markLost();
    });
}

bool TcpLink::connectTo(const QString &storedHost, quint16 port, int waitMs)
{
    m_closing = true;
    m_socket.abort();
    m_closing = false;
    m_connected = false;
    m_socket.connectToHost(hostAddressFromStored(storedHost), port);
    QElapsedTimer clock;
    clock.start();
    QTimer wake;
    wake.start(20);
    while (m_socket.state() != QAbstractSocket::ConnectedState &&
           m_socket.state() != QAbstractSocket::UnconnectedState && clock.elapsed() < waitMs)
        BusyGate::processEvents(QEventLoop::WaitForMoreEvents);
    return isOpen();
}

void TcpLink::send(const QByteArray &bytes)
{
    if (!isOpen())
        return;
    m_socket.write(bytes);
    // Hand it to the network now; bytesWritten (send-complete) follows from the flush or the loop.
    m_socket.flush();
}

void TcpLink::close()
{
    m_closing = true;
    m_socket.abort();
    m_closing = false;
}

} // namespace sv::link
