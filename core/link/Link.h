// What the frame transport needs of a line to the indicator, whether serial port or TCP socket,
// and the process-wide active link: the main window sets it when it connects, the core reaches the
// line only through it.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

namespace sv::link {

class Link : public QObject {
    Q_OBJECT
public:
    enum class Kind { Serial, Tcp };
    using QObject::QObject;

    virtual Kind kind() const = 0;
    // Serial: the port is open. TCP: the socket is connected. False once the line is lost.
    virtual bool isOpen() const = 0;
    // Bytes not yet handed to the line, and bytes received but not yet taken.
    virtual qint64 outBufferCount() const = 0;
    virtual qint64 inBufferCount() const = 0;
    // Discard unsent output / unread input. Output that has been written leaves the line first:
    // clearing never takes back a byte that was sent.
    virtual void clearOutput() = 0;
    virtual void clearInput() = 0;
    // The CTS line is held; a line that cannot report its modem lines (TCP, a pseudo-terminal, a
    // 3-wire adapter) counts as held.
    virtual bool ctsHeld() const = 0;
    // Hands bytes to the line (one character on the serial line, a whole frame over TCP).
    virtual void send(const QByteArray &bytes) = 0;
    // Everything received so far, removed from the input.
    virtual QByteArray takeInput() = 0;
    virtual void close() = 0;

    // The line went away under us: the peer closed the connection, the port vanished (a pulled USB
    // adapter, a pseudo-terminal whose other side closed), or an exchange found it closed. When
    // this is the active line, gblnLineLost is set at once, so the exchange that met the loss and
    // every one after it ends without waiting; lost() follows once per line.
    void markLost();
    bool wasLost() const { return m_lost; }
    // The line is up, but the indicator's answers can no longer be told apart by their frames: it
    // is given up like a lost line. framePieceIn: the parameter the indicator may have taken a piece
    // of a frame for (a write's declaration was pending), empty when none.
    // noKnownAnswerLeft: given up because a withdrawal had taken every known answer, so nothing could
    // be asked to regain step.
    void markStepLost(const QString &framePieceIn = {}, bool noKnownAnswerLeft = false);
    bool stepLost() const { return m_stepLost; }
    bool noKnownAnswerLeft() const { return m_noKnownAnswerLeft; }
    // A transfer the loss stopped left a parameter that may hold a piece of a frame: the message of
    // the lost line names it (the first one).
    void noteFramePieceIn(const QString &caption)
    {
        if (m_framePieceIn.isEmpty())
            m_framePieceIn = caption;
    }
    QString framePieceIn() const { return m_framePieceIn; }
    // A transfer the loss stopped left a memory cleared and only part of its entries (or none)
    // written after the clear: the message of the lost line names it (each once).
    void noteMemoryCutShort(const QString &caption)
    {
        if (!m_memoriesCutShort.contains(caption))
            m_memoriesCutShort << caption;
    }
    QStringList memoriesCutShort() const { return m_memoriesCutShort; }

signals:
    // Data arrived. A TcpLink has already appended it to the shared receive buffer.
    void dataArrived();
    // Everything handed to send() has gone to the line. A TcpLink has already set the shared flag.
    void sendComplete();
    // Emitted once, by markLost().
    void lost();

private:
    bool m_lost = false;
    bool m_stepLost = false;
    bool m_noKnownAnswerLeft = false;
    QString m_framePieceIn;
    QStringList m_memoriesCutShort;
};

Link *activeLink();
// The active line is the serial port (open or not): the live AD-value capture and the overload
// counter's reset work only over it.
bool onSerialLine();
// Not owned; pass nullptr when the link goes away. A new line clears gblnLineLost.
void setActiveLink(Link *link);

} // namespace sv::link
