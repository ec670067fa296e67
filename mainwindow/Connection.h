// The connect command of the main window and the online/offline display: opens the serial port or the
// TCP connection, identifies the indicator, switches the window and every page online, shows the device
// properties and greys the areas the indicator cannot serve; disconnecting sends the closing commands
// and closes the line. A line lost under the program (peer closed, port gone) takes it offline with
// one message.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace sv {

namespace link {
class Link;
struct AnswersFromBefore;
} // namespace link

class AreaPage;
class frmMainMDI;

class Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(frmMainMDI *window);
    ~Connection() override;

    // Connects, or disconnects when the line is up (the line decides, not the display).
    void toggle();
    // Switches the window and every page between online and offline.
    // builtOnly: only the pages built so far take the state (a new tree; its other pages take
    // it as they are built, see applyLineState).
    void pConnectState(bool online, bool builtOnly = false);
    // Puts a page's read and write buttons and its own controls into the state of the line.
    static void applyLineState(AreaPage *page, bool online);
    // Greys the areas of missing option cards and of newer firmware.
    void greyUnavailableAreas();
    void GrayUnavailableNode(const QString &nodeKey, const QString &form);

    link::Link *line() const { return m_line.get(); }
    bool lineUp() const;
    // The leaving of the program: the closing commands while the line is up, then the line closed.
    void closeForLeaving();
    // The message of a lost line, in the interface language.
    static QString lineLostMessage(const QString &framePieceIn = {},
                                   const QStringList &memoriesCutShort = {});
    // The indicator's answers could not be brought back in step with the frames (noKnownAnswerLeft:
    // nothing was left to ask).
    static QString stepLostMessage(const QString &framePieceIn = {}, const QStringList &memoriesCutShort = {},
                                   bool noKnownAnswerLeft = false);

    // Runs the identification; IdentifyIndicator once it is installed.
    std::function<bool()> identify;

private:
    void connectTcp();
    void connectSerial();
    void identifyOnOpenLine();
    // Names answers the connect met that belong to a session before this program run (it was started
    // again), and what they took back of what that session's End kept: in every page's protocol and
    // one message.
    void nameAnswersFromBefore(const link::AnswersFromBefore &answers);
    // A later answer withdrew device data of the identification: the indicator is identified again.
    void identifyAgain();
    void disconnect();
    void closingCommands(double configModeTimeout, double converterTimeout);
    void flushAndClose();
    // The active line went away: offline and one message, once nothing runs any more.
    void lineLost();
    void dropLine();
    void setPageButtons(const QString &form, bool read, bool write);

    frmMainMDI *m_window;
    std::unique_ptr<link::Link> m_line;
};

// Whether a tree node is shown grey (an area the connected indicator cannot serve).
bool isNodeGreyed(const QString &nodeKey);

} // namespace sv
