#include "mainwindow/Connection.h"

#include "core/Helpers.h"
#include "core/Identification.h"
#include "core/SharedState.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "core/ValueTrail.h"
#include "core/link/AddressRows.h"
#include "core/link/BusyGate.h"
#include "core/link/Link.h"
#include "core/link/ParameterAccess.h"
#include "core/link/SerialLink.h"
#include "core/link/TakenValues.h"
#include "core/link/TcpLink.h"
#include "mainwindow/frmMainMDI.h"
#include "pages/common/AreaPage.h"
#include "pages/common/ConfigTree.h"
#include "pages/common/PageHost.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QThread>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace sv {

namespace {

constexpr int GreyRole = Qt::UserRole + 2;

QTreeWidgetItem *nodeByKey(const QString &key)
{
    PageHost *host = pageHost();
    if (!host || !host->treeView())
        return nullptr;
    QTreeWidgetItemIterator it(host->treeView());
    for (; *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == key)
            return *it;
    return nullptr;
}

void greyNode(QTreeWidgetItem *item)
{
    item->setForeground(0, QApplication::palette().color(QPalette::Disabled, QPalette::Text));
    item->setData(0, GreyRole, true);
}

} // namespace

bool isNodeGreyed(const QString &nodeKey)
{
    QTreeWidgetItem *item = nodeByKey(nodeKey);
    return item && item->data(0, GreyRole).toBool();
}

Connection::Connection(frmMainMDI *window) : QObject(window), m_window(window)
{
    QPointer<Connection> self(this);
    setDeviceDataReread([self] {
        if (self)
            self->identifyAgain();
    });
    // An answer the indicator still owed the last session may come right behind the connect's last
    // answer: it is named as the connect names those it met.
    link::setAnswersFromBeforeListener([self] {
        if (self)
            self->nameAnswersFromBefore(link::takeAnswersFromBefore());
    });
}

void Connection::identifyAgain()
{
    // The device data a later answer withdrew are read again at once, before anything shows, offers
    // or stores them; a line that went down meanwhile has nothing to read.
    if (!lineUp() || !state().gblnOnline)
        return;
    link::BusyGate::Hold hold;
    if (!hold)
        return;
    // Part of the transfer whose answers withdrew the data: a later answer still reaches that one.
    link::continueLastRun();
    if (identify && identify()) {
        greyUnavailableAreas();
        return;
    }
    // As after a failed connect: the line goes down without closing commands.
    state().gblnLinkOpen = false;
    flushAndClose();
    pConnectState(false);
}

Connection::~Connection()
{
    // The socket's last signals must not reach a window that is going away.
    if (m_line)
        m_line->disconnect(this);
    link::setActiveLink(nullptr);
}

bool Connection::lineUp() const
{
    return m_line && m_line->isOpen();
}

void Connection::toggle()
{
    // A connect or disconnect never runs inside a transfer, an identification or another connect.
    if (link::BusyGate::isBusy())
        return;
    // Every page loads as it would have before the line changes what a load sees.
    ensurePagesBuilt();
    if (lineUp()) {
        disconnect();
        return;
    }
    // The line never needs the database: the model's address rows are in memory before it opens, so
    // a database another program locks later keeps no command off it.
    if (const QString why = link::readAddressRows(state().gconDB, state().gintIndicatorID); !why.isEmpty()) {
        uiHost().messageBox(why + textFor(QStringLiteral("\r\nEs wurde keine Verbindung aufgebaut."),
                                          QStringLiteral("\r\nNo connection was made.")),
                            MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    if (state().gintComPort == 0)
        connectTcp();
    else
        connectSerial();
    if (state().gblnOnline) {
        if (mainWindowServices().showDeviceProperties)
            mainWindowServices().showDeviceProperties();
        greyUnavailableAreas();
    }
    uiHost().setBusyCursor(false);
    uiHost().setStatusText(QStringLiteral("Status:"));
}

void Connection::connectTcp()
{
    dropLine();
    SharedState &s = state();
    s.gblnLineLost = false;
    const QString host = s.gstrComSettings.section(QLatin1Char(':'), 0, 0);
    bool ok = false;
    const int port = s.gstrComSettings.section(QLatin1Char(':'), 1).toInt(&ok);
    m_window->setPanelText(QStringLiteral("Settings"), host);
    auto tcp = std::make_unique<link::TcpLink>();
    link::BusyGate::Hold hold;
    // The connect waits, bounded, for the connection or an error.
    if (!ok || port < 1 || port > 65535 || !tcp->connectTo(host, quint16(port))) {
        pConnectState(false);
        return;
    }
    m_line = std::move(tcp);
    identifyOnOpenLine();
}

void Connection::connectSerial()
{
    dropLine();
    SharedState &s = state();
    s.gblnLineLost = false;
    m_window->setPanelText(QStringLiteral("Settings"),
                           QStringLiteral(" Com") + QString::number(s.gintComPort) + QStringLiteral(": ") +
                               s.gstrComSettings + QLatin1Char(' '));
    auto serial = std::make_unique<link::SerialLink>();
    link::BusyGate::Hold hold;
    if (!serial->open(s.gintComPort, s.gstrComSettings, s.gintHandshaking)) {
        pConnectState(false);
        uiHost().messageBox(ExpandText(uiText(4240)), MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    m_line = std::move(serial);
    identifyOnOpenLine();
}

void Connection::identifyOnOpenLine()
{
    // Queued: the line reports its loss from deep inside its own event handling.
    connect(m_line.get(), &link::Link::lost, this, &Connection::lineLost, Qt::QueuedConnection);
    link::setActiveLink(m_line.get());
    state().gblnLinkOpen = true;
    const bool identified = identify && identify();
    // Read before a failed identification takes the line down with what it found.
    const link::AnswersFromBefore fromBefore = link::takeAnswersFromBefore();
    if (identified) {
        // From here on what the last line proved is beyond this line's answers; after a failed
        // connect the next one may still meet what the indicator owes it.
        link::connectEnded();
        pConnectState(true);
    } else {
        // A failed identification takes the line down without closing commands.
        state().gblnLinkOpen = false;
        flushAndClose();
        pConnectState(false);
    }
    nameAnswersFromBefore(fromBefore);
}

// The parameters as a message lists them.
static QString quotedList(const QStringList &captions)
{
    return QLatin1Char('"') + captions.join(QStringLiteral("\", \"")) + QLatin1Char('"');
}

// What an answer from before took back of what the last session's End kept: the values the pages and
// the working copy no longer hold, the saved configurations that keep them marked, the parameters a
// write of that session may have filled with another parameter's value. Empty when it took nothing.
static QString takenBackSentences(const link::EarlierRunTakenBack &back,
                                  const std::map<QString, QStringList> &marks)
{
    QString text;
    if (!back.withdrawn.isEmpty())
        text +=
            textFor(QStringLiteral("\r\nWerte der letzten Sitzung, für die sie stehen kann, sind womöglich "
                                   "die eines anderen Parameters: %1. Die Seiten und die Arbeitskopie "
                                   "halten sie nicht mehr."),
                    QStringLiteral("\r\nValues of the last session it can stand for may be another "
                                   "parameter's: %1. The pages and the working copy no longer hold "
                                   "them."))
                .arg(quotedList(back.withdrawn));
    if (!marks.empty()) {
        text += textFor(QStringLiteral("\r\nGespeicherte Konfigurationen bleiben, wie sie gespeichert "
                                       "wurden; wer sie lädt, sieht diese Werte als nicht bewiesen, und sie "
                                       "werden nicht geschrieben:"),
                        QStringLiteral("\r\nSaved configurations stay as they were saved; a load of them "
                                       "shows these values as not proven, and they are not written:"));
        for (const auto &[name, captions] : marks)
            text += QStringLiteral("\r\n") + name + QStringLiteral(": ") + quotedList(captions);
    }
    if (!back.otherValue.isEmpty())
        text += textFor(QStringLiteral("\r\nDas Gerät hält womöglich den Wert eines anderen Parameters in "
                                       "%1: der geschriebene Wert stammte aus einer dieser Antworten."),
                        QStringLiteral("\r\nThe indicator may hold another parameter's value in %1: the "
                                       "value written came from one of these answers."))
                    .arg(quotedList(back.otherValue));
    return text;
}

void Connection::nameAnswersFromBefore(const link::AnswersFromBefore &answers)
{
    const link::EarlierRunTakenBack back = link::takeEarlierRunTakenBack();
    const std::map<QString, QStringList> marks = takeMarksOfEarlierRun();
    const QString takenBack = takenBackSentences(back, marks);
    if (answers.text.isEmpty() && takenBack.isEmpty())
        return;
    // An answer waiting before the first frame went out belongs to no query of this run; one that came
    // while the identification ran may also be a copy of one of its own answers.
    const bool waiting = answers.waiting && !answers.text.isEmpty();
    const QString answer = answers.text.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(answers.text);
    // What the indicator still owed a session before this run: every page says it, and one message
    // names what it took back of what that session's End kept, or, when nothing of it was kept (the
    // session did not end, or its End kept none), that values of it may be another parameter's.
    const QString came =
        waiting
            ? textFor(QStringLiteral("Diese Antwort lag beim Verbinden auf der Leitung und gehört zu keiner "
                                     "Abfrage dieses Programmlaufs."),
                      QStringLiteral("This answer was waiting on the line when connecting and belongs to no "
                                     "query of this run of the program."))
        : answers.afterConnect
            ? textFor(QStringLiteral("Diese Antwort kam gleich nach dem Verbinden und gehört zu keiner "
                                     "Abfrage; womöglich schuldete das Gerät sie noch der letzten Sitzung."),
                      QStringLiteral("This answer came right after connecting and belongs to no query; the "
                                     "indicator may still have owed it to the last session."))
            : textFor(
                  QStringLiteral("Diese Antwort kam beim Verbinden und gehört zu keiner Abfrage; womöglich "
                                 "schuldete das Gerät sie noch der letzten Sitzung."),
                  QStringLiteral("This answer came while connecting and belongs to no query; the "
                                 "indicator may still have owed it to the last session."));
    const QString block =
        textFor(QStringLiteral("Vorgang:\tVerbinden\r\nAntwort:\t%1\r\nBeschreibung:\t%2 Werte, die in einer "
                               "früheren Sitzung gelesen wurden, stammen womöglich von einem anderen "
                               "Parameter: bitte neu lesen.\r\n"),
                QStringLiteral("Process:\tConnect\r\nAnswer:\t%1\r\nDescription:\t%2 Values read in an "
                               "earlier session may be another parameter's: please read them again.\r\n"))
            .arg(answers.text, came) +
        link::protocolRule() + QStringLiteral("\r\n");
    for (AreaPage *page : builtPages())
        if (!answers.text.isEmpty() && !page->readPlan().empty())
            page->appendProtocol(block);
    const QString head =
        waiting
            ? textFor(
                  QStringLiteral("Beim Verbinden lag eine Antwort des Geräts auf der Leitung, die zu keiner "
                                 "Abfrage dieses Programmlaufs gehört%1."),
                  QStringLiteral("When connecting, an answer of the indicator was waiting on the line "
                                 "that belongs to no query of this run of the program%1."))
        : answers.afterConnect
            ? textFor(
                  QStringLiteral("Gleich nach dem Verbinden kam eine Antwort des Geräts, die zu keiner "
                                 "Abfrage gehört%1: womöglich schuldete das Gerät sie noch der letzten "
                                 "Sitzung."),
                  QStringLiteral("Right after connecting, an answer of the indicator came that belongs to "
                                 "no query%1: the indicator may still have owed it to the last session."))
            : textFor(QStringLiteral("Während des Verbindens kam eine Antwort des Geräts, die zu keiner "
                                     "Abfrage gehört%1: womöglich schuldete das Gerät sie noch der letzten "
                                     "Sitzung."),
                      QStringLiteral("While connecting, an answer of the indicator came that belongs to no "
                                     "query%1: the indicator may still have owed it to the last session."));
    const QString unplaced = textFor(
        QStringLiteral("\r\nWerte, die in einer früheren Sitzung gelesen wurden (die Arbeitskopie, "
                       "gespeicherte Konfigurationen), stammen womöglich von einem anderen Parameter."),
        QStringLiteral("\r\nValues read in an earlier session (the working copy, stored "
                       "configurations) may be another parameter's."));
    uiHost().messageBox(head.arg(answer) + (takenBack.isEmpty() ? unplaced : takenBack) +
                            textFor(QStringLiteral("\r\nBitte die Bereiche neu lesen."),
                                    QStringLiteral("\r\nPlease read the areas again.")),
                        MsgButtons::Ok, MsgIcon::Warning);
}

void Connection::disconnect()
{
    link::BusyGate::Hold hold;
    if (!hold)
        return;
    const bool serial = m_line->kind() == link::Link::Kind::Serial;
    if (serial) {
        uiHost().setBusyCursor(true);
        uiHost().setStatusText(uiText(4170));
    }
    if (!serial || m_line->ctsHeld())
        closingCommands(serial ? 5 : 2, 2);
    if (serial)
        flushAndClose();
    else
        dropLine();
    pConnectState(false);
    uiHost().setBusyCursor(false);
    uiHost().setStatusText(QStringLiteral("Status:"));
}

void Connection::closingCommands(double configModeTimeout, double converterTimeout)
{
    // An answer that came where no frame was owed still counts against what the line proved.
    link::meetWaitingAnswers();
    // Nobody looks at their answers: a line out of step does not regain step for them first.
    const link::UnevaluatedAnswers unevaluated;
    // They prove no value: an answer in their waits reaches what the last transfers proved, and what
    // the last write sent from it, as it does between transfers.
    const link::BusyGate::ProvingNothing provingNothing;
    link::Get_VLCSRE(state().gvarStatus, QStringLiteral("B41"), QVariant(), link::OpCommand,
                     QStringLiteral("Konfig-Mod.(OFF)"), nullptr, nullptr, -1, configModeTimeout, 0);
    link::Get_VLCSRE(state().gvarStatus, QStringLiteral("B50"), QVariant(), link::OpControlByte,
                     QStringLiteral("Datenkonverter-ON"), nullptr, nullptr, -1, converterTimeout, 0);
}

void Connection::closeForLeaving()
{
    if (!lineUp())
        return;
    link::BusyGate::Hold hold;
    if (!hold)
        return;
    const bool serial = m_line->kind() == link::Link::Kind::Serial;
    // As a disconnect meets the line: B50's 2 s are the time an answer the indicator still owes has
    // to come while the program can take back what it disproves, before the working copy is kept.
    if (!serial || m_line->ctsHeld())
        closingCommands(2, 2);
    if (serial)
        flushAndClose();
    else
        dropLine();
}

void Connection::flushAndClose()
{
    if (auto *serial = dynamic_cast<link::SerialLink *>(m_line.get())) {
        serial->setHandshaking(0);
        QElapsedTimer bounded;
        bounded.start();
        while (serial->isOpen() && serial->outBufferCount() != 0 && bounded.elapsed() < 2000) {
            link::BusyGate::processEvents();
            serial->clearOutput();
            QThread::msleep(1);
        }
    }
    dropLine();
}

void Connection::lineLost()
{
    // Offline, the line let go and the one message wait until the transfer that met the loss has
    // stopped; at once when nothing runs. A connect whose identification met the loss has already
    // closed the line by then, and still owes the message.
    QPointer<link::Link> lostLine = qobject_cast<link::Link *>(sender());
    const bool stepLost = lostLine && lostLine->stepLost();
    const bool noKnownAnswerLeft = lostLine && lostLine->noKnownAnswerLeft();
    QPointer<Connection> self(this);
    link::BusyGate::whenFree([self, lostLine, stepLost, noKnownAnswerLeft] {
        // Gone with the window, or a newer line has taken over since.
        if (!self || (self->m_line && self->m_line.get() != lostLine))
            return;
        // The stopped transfer has named by now the parameter it may have left a piece of a frame in,
        // and the memories it left cleared without all their entries.
        const QString framePieceIn = lostLine ? lostLine->framePieceIn() : QString();
        const QStringList memories = lostLine ? lostLine->memoriesCutShort() : QStringList();
        self->dropLine();
        self->pConnectState(false);
        uiHost().messageBox(stepLost ? stepLostMessage(framePieceIn, memories, noKnownAnswerLeft)
                                     : lineLostMessage(framePieceIn, memories),
                            MsgButtons::Ok, MsgIcon::Warning);
    });
}

// The line as its messages name it: the serial port, or the address.
static QString lineName()
{
    const SharedState &s = state();
    return s.gintComPort != 0 ? QStringLiteral("Com") + QString::number(s.gintComPort) : s.gstrComSettings;
}

// The parameter a stopped write may have left a piece of a frame in, as the messages name it.
static QString framePieceSentence(const QString &framePieceIn)
{
    if (framePieceIn.isEmpty())
        return {};
    return textFor(QStringLiteral("\r\nDas Gerät hat womöglich einen Teil eines Telegramms als Wert von "
                                  "\"%1\" übernommen: dieser Parameter muss neu geschrieben werden."),
                   QStringLiteral("\r\nThe indicator may have taken a piece of a frame as the value of "
                                  "\"%1\": that parameter has to be written again."))
        .arg(framePieceIn);
}

// What a stopped transfer left unchanged: the values not yet transferred, but for the memories it had
// cleared without writing all their entries after the clear.
static QString unchangedSentence(const QStringList &memoriesCutShort)
{
    if (memoriesCutShort.isEmpty())
        return textFor(QStringLiteral("Eine laufende Übertragung wurde abgebrochen; Werte, die noch nicht "
                                      "übertragen waren, sind unverändert."),
                       QStringLiteral("A running transfer was stopped; values not yet transferred are "
                                      "unchanged."));
    const QString memories = memoriesCutShort.join(QStringLiteral(", "));
    return textFor(
        QStringLiteral("Eine laufende Übertragung wurde abgebrochen; Werte, die noch nicht "
                       "übertragen waren, sind unverändert, nicht aber diese Speicher: ihr Löschen "
                       "war gesendet, ihre Einträge nicht alle. Sie halten keine oder nur einen Teil "
                       "davon und müssen neu geschrieben werden: %1.")
            .arg(memories),
        QStringLiteral("A running transfer was stopped; values not yet transferred are unchanged, "
                       "but not these memories: their clear had gone out, not all their entries. "
                       "They hold none or only part of them and have to be written again: %1.")
            .arg(memories));
}

QString Connection::lineLostMessage(const QString &framePieceIn, const QStringList &memoriesCutShort)
{
    return textFor(QStringLiteral("Die Verbindung zum Gerät (%1) ist unterbrochen.\r\n"),
                   QStringLiteral("The connection to the indicator (%1) was lost.\r\n"))
               .arg(lineName()) +
           unchangedSentence(memoriesCutShort) +
           textFor(QStringLiteral("\r\nBitte Kabel und Gerät prüfen und neu verbinden."),
                   QStringLiteral("\r\nPlease check the cable and the indicator and connect again.")) +
           framePieceSentence(framePieceIn);
}

QString Connection::stepLostMessage(const QString &framePieceIn, const QStringList &memoriesCutShort,
                                    bool noKnownAnswerLeft)
{
    const QString why =
        noKnownAnswerLeft
            ? textFor(
                  QStringLiteral("Die Antworten des Geräts (%1) lassen sich keinem Telegramm mehr sicher "
                                 "zuordnen: eine Deklaration blieb unbestätigt, und keine Abfrage mit "
                                 "bekannter Antwort ist mehr übrig, die zeigen könnte, ob das Gerät noch "
                                 "auf ihren Wert wartet.\r\n"),
                  QStringLiteral("The indicator's answers (%1) can no longer be matched to their frames: a "
                                 "declaration stayed unacknowledged, and no query with a known answer is "
                                 "left to show whether the indicator still waits for its value.\r\n"))
            : textFor(
                  QStringLiteral("Die Antworten des Geräts (%1) lassen sich keinem Telegramm mehr sicher "
                                 "zuordnen: auch Abfragen, deren Antwort bekannt ist, beantwortet es nicht "
                                 "mehr.\r\n"),
                  QStringLiteral("The indicator's answers (%1) can no longer be matched to their frames: "
                                 "it no longer answers even the queries whose answer is known.\r\n"));
    return why.arg(lineName()) + unchangedSentence(memoriesCutShort) +
           textFor(QStringLiteral("\r\nBitte das Gerät prüfen und neu verbinden."),
                   QStringLiteral("\r\nPlease check the indicator and connect again.")) +
           framePieceSentence(framePieceIn);
}

void Connection::dropLine()
{
    if (!m_line)
        return;
    link::setActiveLink(nullptr);
    m_line->close();
    // The line may be the sender of the signal that brought us here.
    m_line.release()->deleteLater();
}

void Connection::setPageButtons(const QString &form, bool read, bool write)
{
    for (AreaPage *page : openPages()) {
        if (page->objectName() != form)
            continue;
        if (QAction *r = page->toolbarButton(2))
            r->setEnabled(read);
        if (QAction *w = page->toolbarButton(4))
            w->setEnabled(write);
    }
}

void Connection::applyLineState(AreaPage *page, bool online)
{
    if (QAction *read = page->toolbarButton(2))
        read->setEnabled(online);
    if (QAction *write = page->toolbarButton(4))
        write->setEnabled(online);
    page->connectionChanged(online);
}

void Connection::pConnectState(bool online, bool builtOnly)
{
    SharedState &s = state();
    frmMainMDI *w = m_window;
    if (online)
        s.gblnOnline = true;
    w->menuItem(QStringLiteral("mnuComOnOff"))->setChecked(online);
    w->menuItem(QStringLiteral("mnuSettings"))->setEnabled(!online);
    w->menuItem(QStringLiteral("mnuIndicatorFeatures"))->setEnabled(online);
    if (!online) {
        s.gblnLinkOpen = false;
        s.gblnOnline = false;
    }
    w->cboIndicator->setEnabled(!online);
    w->setPanelText(QStringLiteral("ConnectTime"),
                    online ? QStringLiteral("Online") : QStringLiteral("Offline"));

    for (AreaPage *page : builtOnly ? builtPages() : openPages())
        applyLineState(page, online);

    w->toolbarKey(QStringLiteral("PCIN"))->setEnabled(online);
    w->toolbarKey(QStringLiteral("PCOUT"))->setEnabled(online);
    w->toolbarKey(QStringLiteral("DISCONNECTED"))->setEnabled(online);
    w->toolbarKey(QStringLiteral("Connected"))->setEnabled(!online);
    w->setOnlineLight(online);
    uiHost().setProgressVisible(false);
    uiHost().setStatusText(QStringLiteral("Status:"));
    uiHost().setBusyCursor(false);
}

void Connection::GrayUnavailableNode(const QString &nodeKey, const QString &form)
{
    QTreeWidgetItem *item = nodeByKey(nodeKey);
    if (!item)
        return;
    greyNode(item);
    setPageButtons(form, false, false);
}

void Connection::greyUnavailableAreas()
{
    SharedState &s = state();
    const QString ml = QString::number(s.gintIndicatorID) + QString::number(s.gintLanguageNr);
    const bool cardModel = s.gintIndicatorID == 1 || s.gintIndicatorID == 3;
    struct Card {
        int present;
        const char *node;
        bool models;
        const char *form;
    } cards[] = {{s.gbytOptClock, "0117", cardModel, "frmClock"},
                 {s.gbytOptAlibi, "0111", cardModel, "frmAlibiSp"},
                 {s.gbytOptAnalog, "0105", true, nullptr}};
    for (const Card &card : cards) {
        if (card.present != 0 || !card.models)
            continue;
        QTreeWidgetItem *item = nodeByKey(QStringLiteral("b") + ml + QString::fromLatin1(card.node));
        if (!item)
            continue;
        greyNode(item);
        if (card.form)
            setPageButtons(QString::fromLatin1(card.form), true, false);
    }

    // Areas that need a newer firmware than the indicator's, as the tree was read: the line's greying
    // needs no database (another program may hold it locked).
    QTreeWidget *tree = m_window->tvTreeView;
    if (!tree)
        return;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (DigitsOnly((*it)->data(0, NodeFirmwareRole)).toLongLong() > s.glngFirmwareNr)
            GrayUnavailableNode((*it)->data(0, Qt::UserRole).toString(),
                                (*it)->data(0, NodeFormRole).toString());
}

} // namespace sv
