#include "mainwindow/frmComSettings.h"

#include "core/ComPortProbe.h"
#include "core/ComSettings.h"
#include "core/SettingsKeys.h"
#include "core/SharedState.h"
#include "core/Texts.h"
#include "core/link/BusyGate.h"
#include "ui/ApplyLanguage.h"
#include "ui/FixedDialog.h"
#include "ui/WidgetAdapters.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace sv {

namespace {

const QString kTcpEntry = QStringLiteral("TCP/IP");
const QString kPortPreset = QStringLiteral("10001");
const QString kOctetPreset = QStringLiteral("000");
constexpr int kOctetLength = 3;
constexpr int kPortLength = 5;
constexpr int kParityNone = 2;
constexpr int kHandshakeHardware = 2;

QComboBox *newList(const QString &name, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(false);
    return box;
}

QGroupBox *newFrame(const QString &name, const QString &title, int textId, QWidget *parent)
{
    auto *frame = new QGroupBox(title, parent);
    frame->setObjectName(name);
    if (textId > 0)
        frame->setProperty("textId", textId);
    // The serial and the TCP/IP frames share one place; a hidden frame keeps its room, so the
    // dialog does not change size when the port choice changes.
    QSizePolicy policy = frame->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    frame->setSizePolicy(policy);
    return frame;
}

void selectText(QComboBox *box, const QString &text)
{
    box->setCurrentIndex(text.isEmpty() ? -1 : box->findText(text, Qt::MatchExactly));
}

int selectionStartOf(const QLineEdit *edit)
{
    return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

int selectionLengthOf(const QLineEdit *edit)
{
    return edit->hasSelectedText() ? int(edit->selectedText().size()) : 0;
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

frmComSettings::frmComSettings(QWidget *owner, PortProbe probe)
    : QDialog(owner, fixedDialogFlags()), m_probe(probe ? std::move(probe) : PortProbe(&availableComPorts))
{
    setObjectName(QStringLiteral("frmComSettings"));
    setModal(true);
    setProperty("textId", 3130);
    setWindowTitle(QStringLiteral("Einstellungen..."));
    buildLayout();
    Form_Load();
}

void frmComSettings::buildLayout()
{
    tbsOptions = new QTabWidget(this);
    tbsOptions->setObjectName(QStringLiteral("tbsOptions"));
    fraSample1 = new QWidget;
    fraSample1->setObjectName(QStringLiteral("fraSample1"));
    tbsOptions->addTab(fraSample1, QStringLiteral("RS232"));

    fraComPC = newFrame(QStringLiteral("fraComPC"), QStringLiteral("PC-Anschluss"), 3340, fraSample1);
    cboComPC = newList(QStringLiteral("cboComPC"), fraComPC);
    (new QVBoxLayout(fraComPC))->addWidget(cboComPC);

    // The serial frames: speed and handshake on the left, the transmission format beside them.
    serialPanel = new QWidget(fraSample1);
    auto *serial = serialPanel;
    auto *serialLayout = new QGridLayout(serial);
    serialLayout->setContentsMargins(0, 0, 0, 0);
    fraSpeed = newFrame(QStringLiteral("fraSpeed"), QStringLiteral("Baudrate"), 1450, serial);
    cboSpeed = newList(QStringLiteral("cboSpeed"), fraSpeed);
    (new QVBoxLayout(fraSpeed))->addWidget(cboSpeed);
    serialLayout->addWidget(fraSpeed, 0, 0);

    fraFormat = newFrame(QStringLiteral("fraFormat"), QStringLiteral("Übertragungsformat"), 1460, serial);
    auto *format = new QGridLayout(fraFormat);
    const struct {
        const char *name;
        const char *text;
        int textId;
    } labels[] = {{"lblDataBits", "Datenbits:", 1470},
                  {"lblParity", "Parität:", 1480},
                  {"lblStopBits", "Stoppbits:", 1490}};
    cboDataBits = newList(QStringLiteral("cboDataBits"), fraFormat);
    cboParity = newList(QStringLiteral("cboParity"), fraFormat);
    cboStopBits = newList(QStringLiteral("cboStopBits"), fraFormat);
    QComboBox *const formatLists[] = {cboDataBits, cboParity, cboStopBits};
    for (int row = 0; row < 3; ++row) {
        auto *label = new QLabel(QString::fromUtf8(labels[row].text), fraFormat);
        label->setObjectName(QString::fromLatin1(labels[row].name));
        label->setProperty("textId", labels[row].textId);
        format->addWidget(label, row, 0);
        format->addWidget(formatLists[row], row, 1);
    }
    format->setColumnStretch(1, 1);
    serialLayout->addWidget(fraFormat, 0, 1, 2, 1);

    fraHandshak = newFrame(QStringLiteral("fraHandshak"), QStringLiteral("Protokoll"), 1500, serial);
    cboHandshak = newList(QStringLiteral("cboHandshak"), fraHandshak);
    (new QVBoxLayout(fraHandshak))->addWidget(cboHandshak);
    serialLayout->addWidget(fraHandshak, 1, 0);
    serialLayout->setRowStretch(2, 1);

    // The TCP/IP frames, in the same place.
    tcpPanel = new QWidget(fraSample1);
    auto *tcp = tcpPanel;
    auto *tcpLayout = new QVBoxLayout(tcp);
    tcpLayout->setContentsMargins(0, 0, 0, 0);
    fraHost = newFrame(QStringLiteral("fraHost"), QStringLiteral("Hostadresse"), 0, tcp);
    auto *host = new QHBoxLayout(fraHost);
    host->setSpacing(2);
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            host->addWidget(new QLabel(QStringLiteral("."), fraHost));
        auto *box = new QLineEdit(kOctetPreset, fraHost);
        box->setObjectName(QStringLiteral("txtIP_%1").arg(i));
        box->setMaxLength(kOctetLength);
        box->setAlignment(Qt::AlignCenter);
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
        box->installEventFilter(this);
        connect(box, &QLineEdit::textEdited, this, [this, i] { txtIP_Change(i); });
        connect(box, &QLineEdit::textChanged, this, &frmComSettings::updateOk);
        txtIP[i] = box;
        host->addWidget(box);
        remember(i);
    }
    host->addStretch();
    tcpLayout->addWidget(fraHost);

    fraPort = newFrame(QStringLiteral("fraPort"), QStringLiteral("Anschlussnummer"), 0, tcp);
    txtPort = new QLineEdit(kPortPreset, fraPort);
    txtPort->setObjectName(QStringLiteral("txtPort"));
    txtPort->setMaxLength(kPortLength);
    txtPort->setFixedWidth(txtPort->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
    txtPort->installEventFilter(this);
    connect(txtPort, &QLineEdit::textEdited, this, &frmComSettings::txtPort_Change);
    connect(txtPort, &QLineEdit::textChanged, this, &frmComSettings::updateOk);
    // Why OK stays disabled while the port number is outside what a port can be.
    lblPortRange = new QLabel(
        textFor(QStringLiteral("Anschlussnummer 1 bis 65535"), QStringLiteral("Port number 1 to 65535")),
        fraPort);
    lblPortRange->setObjectName(QStringLiteral("lblPortRange"));
    lblPortRange->setStyleSheet(QStringLiteral("QLabel { color: rgb(255, 0, 0); }"));
    lblPortRange->hide();
    auto *portLayout = new QHBoxLayout(fraPort);
    portLayout->addWidget(txtPort);
    portLayout->addWidget(lblPortRange);
    portLayout->addStretch();
    tcpLayout->addWidget(fraPort);
    tcpLayout->addStretch();

    // The device-side port: kept and stored, never shown.
    cboComAG = newList(QStringLiteral("cboComAG"), fraSample1);
    cboComAG->hide();

    // Both panels share one cell and keep their room when hidden; only the shown one takes clicks.
    for (QWidget *panel : {serialPanel, tcpPanel}) {
        QSizePolicy policy = panel->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        panel->setSizePolicy(policy);
    }
    auto *sample = new QGridLayout(fraSample1);
    sample->addWidget(fraComPC, 0, 0);
    sample->addWidget(serial, 1, 0);
    sample->addWidget(tcp, 1, 0);

    cmdDefault = new QPushButton(QStringLiteral("Standard"), this);
    cmdDefault->setObjectName(QStringLiteral("cmdDefault"));
    cmdDefault->setProperty("textId", 4370);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Enter presses OK, and only while OK is enabled; the other buttons never take it.
    for (QPushButton *button : {cmdDefault, cmdOK, cmdCancel})
        button->setAutoDefault(false);
    cmdOK->setDefault(true);
    connect(cmdDefault, &QPushButton::clicked, this, &frmComSettings::cmdDefault_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmComSettings::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdDefault);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto *main = new QVBoxLayout(this);
    main->addWidget(tbsOptions);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);

    connect(cboComPC, &QComboBox::currentIndexChanged, this, &frmComSettings::cboComPC_Click);
    for (QComboBox *list : {cboComPC, cboSpeed, cboDataBits, cboParity, cboStopBits, cboHandshak})
        connect(list, &QComboBox::currentIndexChanged, this, &frmComSettings::updateOk);
}

void frmComSettings::Form_Load()
{
    const int language = state().gintLanguageNr;
    ApplyLanguage(this, language);
    FillConnectionLists();
    fraSample1->setEnabled(!state().gblnOnline);
    updateOk();
    ApplyLanguage(this, language);
}

void frmComSettings::presetSerialLists()
{
    selectText(cboSpeed, QStringLiteral("9600"));
    selectText(cboDataBits, QStringLiteral("8"));
    SelectItemByData(kParityNone, cboParity);
    selectText(cboStopBits, QStringLiteral("1"));
    cboHandshak->setCurrentIndex(kHandshakeHardware);
}

void frmComSettings::FillConnectionLists()
{
    SharedState &s = state();

    std::vector<int> ports = m_probe();
    // The port our own link holds open cannot be opened a second time; it is there all the same. So is
    // a serial port the program uses that the probe does not find now (an adapter unplugged, a
    // simulator not started yet): the dialog opens on the line the program uses, and its OK moves
    // nothing to another port or to TCP/IP unasked.
    if (s.gintComPort > 0 && std::find(ports.begin(), ports.end(), s.gintComPort) == ports.end()) {
        ports.push_back(s.gintComPort);
        std::sort(ports.begin(), ports.end());
    }
    bool currentPortFound = false;
    {
        // Filling is no choice yet: the choice below shows its frames.
        const QSignalBlocker blocker(cboComPC);
        for (int n : ports) {
            cboComPC->addItem(QStringLiteral("Com") + QString::number(n), n);
            currentPortFound = currentPortFound || n == s.gintComPort;
        }
        cboComPC->addItem(kTcpEntry, 0);
        cboComPC->setCurrentIndex(-1);
    }

    const QString comSettings = readSetting(key::ComSettings);

    for (const char *speed : {"600", "1200", "2400", "4800", "9600", "19200", "38400"})
        cboSpeed->addItem(QString::fromLatin1(speed));
    cboDataBits->addItem(QStringLiteral("8"));
    cboParity->addItem(uiText(3310), 0);
    cboParity->addItem(uiText(3320), 1);
    cboParity->addItem(uiText(3300), 2);
    cboStopBits->addItem(QStringLiteral("1"));
    cboStopBits->addItem(QStringLiteral("2"));
    cboHandshak->addItem(uiText(3330), 0);
    cboHandshak->addItem(QStringLiteral("Xon/Xoff"), 1);
    cboHandshak->addItem(QStringLiteral("Hardware"), 2);
    for (int i = 1; i <= 3; ++i)
        cboComAG->addItem(QStringLiteral("Com") + QString::number(i));
    cboComAG->setCurrentIndex(s.gintComIndicator >= 1 && s.gintComIndicator <= 3 ? s.gintComIndicator - 1
                                                                                 : -1);
    // The lists start without a choice; what the store holds decides below.
    for (QComboBox *list : {cboSpeed, cboDataBits, cboParity, cboStopBits, cboHandshak})
        list->setCurrentIndex(-1);

    // An unreadable port number counts as the reader's default, a serial port.
    bool ok = false;
    int comPort = readSetting(key::ComPort).trimmed().toInt(&ok);
    if (!ok)
        comPort = settingDefault(key::ComPort).toInt();

    if (comPort == 0) {
        presetSerialLists();
        cboComPC->setCurrentIndex(cboComPC->count() - 1);
        const TcpFields tcp = splitTcpSettings(comSettings);
        for (int i = 0; i < 4; ++i) {
            txtIP[i]->setText(tcp.octets[i]);
            remember(i);
        }
        txtPort->setText(tcp.port);
        return;
    }

    // Nothing stored yet: the lists take their presets. A stored value that a list does not hold
    // leaves that list without a choice, and OK waits for one.
    if (comSettings.isEmpty()) {
        presetSerialLists();
    } else {
        const SerialFields serial = splitSerialSettings(comSettings);
        selectText(cboSpeed, serial.speed);
        SelectItemByData(serial.parity, cboParity);
        selectText(cboDataBits, serial.dataBits);
        selectText(cboStopBits, serial.stopBits);
    }
    if (currentPortFound)
        SelectItemByData(s.gintComPort, cboComPC);
    else
        cboComPC->setCurrentIndex(0);
    const QString handshaking = readSetting(key::Handshaking);
    if (handshaking.trimmed().isEmpty()) {
        cboHandshak->setCurrentIndex(kHandshakeHardware);
    } else {
        const auto mode = parseHandshaking(handshaking);
        cboHandshak->setCurrentIndex(mode ? *mode : -1);
    }
}

bool frmComSettings::tcpChosen() const
{
    return cboComPC->currentIndex() >= 0 && cboComPC->currentIndex() == cboComPC->count() - 1;
}

void frmComSettings::cboComPC_Click()
{
    const bool tcp = tcpChosen();
    tbsOptions->setTabText(0, tcp ? kTcpEntry : QStringLiteral("RS232"));
    fraSpeed->setVisible(!tcp);
    fraFormat->setVisible(!tcp);
    fraHandshak->setVisible(!tcp);
    fraHost->setVisible(tcp);
    fraPort->setVisible(tcp);
    serialPanel->setVisible(!tcp);
    tcpPanel->setVisible(tcp);
}

void frmComSettings::remember(int index)
{
    const QLineEdit *box = txtIP[index];
    m_accepted[index] = {box->text(), selectionStartOf(box), selectionLengthOf(box)};
}

bool frmComSettings::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit)
        return QDialog::eventFilter(watched, event);
    const auto octet = std::find(txtIP.begin(), txtIP.end(), edit);
    const int index = octet == txtIP.end() ? -1 : int(octet - txtIP.begin());

    switch (event->type()) {
    case QEvent::FocusIn:
        // Selected after the click that brought the focus has placed its caret too, so the digits
        // typed next replace the box's text (a full box would take none).
        edit->selectAll();
        QTimer::singleShot(0, edit, [this, edit, index] {
            if (!edit->hasFocus())
                return;
            edit->selectAll();
            if (index >= 0)
                remember(index);
        });
        if (index >= 0)
            remember(index);
        break;
    case QEvent::FocusOut:
        if (index >= 0 && index == m_reachedByFullBox)
            m_reachedByFullBox = -1;
        break;
    case QEvent::KeyPress: {
        // Only printing characters are filtered: Tab, Esc, Enter and the editing keys keep their
        // meaning. Digits pass; so does nothing else.
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        const bool reachedByFullBox = index >= 0 && index == m_reachedByFullBox;
        if (index >= 0)
            m_reachedByFullBox = -1;
        if (index >= 0 && text == QLatin1String(".")) {
            // An address is typed with its dots: the dot closes this octet and goes to the next
            // box. The dot that follows a third digit belongs to the octet that has already moved
            // the focus on, and an empty box has no octet to close.
            if (!reachedByFullBox && !edit->text().isEmpty())
                nextAfter(index)->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (text.size() == 1 && text.at(0).isPrint() && !isDigit(text.at(0)))
            return true;
        break;
    }
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
        if (index >= 0)
            remember(index);
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void frmComSettings::txtIP_Change(int index)
{
    if (m_restoring)
        return;
    QLineEdit *box = txtIP[index];
    const QString text = box->text();
    const bool digitsOnly = std::all_of(text.begin(), text.end(), isDigit);
    if (!digitsOnly || (!text.isEmpty() && text.toInt() >= 256)) {
        // Refused: back to the last accepted text and selection.
        m_restoring = true;
        const AcceptedState &accepted = m_accepted[index];
        box->setText(accepted.text);
        if (accepted.selectionLength > 0)
            box->setSelection(accepted.selectionStart, accepted.selectionLength);
        else
            box->setCursorPosition(accepted.selectionStart);
        m_restoring = false;
        return;
    }
    if (text.size() >= box->maxLength()) {
        nextAfter(index)->setFocus(Qt::TabFocusReason);
        m_reachedByFullBox = index < 3 ? index + 1 : -1;
    }
    remember(index);
}

QLineEdit *frmComSettings::nextAfter(int index) const
{
    return index < 3 ? txtIP[index + 1] : txtPort;
}

void frmComSettings::txtPort_Change()
{
    if (txtPort->text().size() >= kPortLength)
        cmdOK->setFocus(Qt::TabFocusReason);
}

void frmComSettings::cmdDefault_Click()
{
    presetSerialLists();
}

bool frmComSettings::choiceComplete() const
{
    if (cboComPC->currentIndex() < 0)
        return false;
    if (tcpChosen()) {
        return composeTcpSettings({txtIP[0]->text(), txtIP[1]->text(), txtIP[2]->text(), txtIP[3]->text()},
                                  txtPort->text())
            .has_value();
    }
    return cboHandshak->currentIndex() >= 0 &&
           composeSerialSettings(cboSpeed->currentText(), cboParity->currentData().toInt(),
                                 cboDataBits->currentText(), cboStopBits->currentText())
               .has_value() &&
           cboParity->currentIndex() >= 0;
}

void frmComSettings::updateOk()
{
    cmdOK->setEnabled(!state().gblnOnline && choiceComplete());
    lblPortRange->setVisible(tcpChosen() && !isValidPort(txtPort->text()));
}

void frmComSettings::cmdOK_Click()
{
    // The button is disabled while the choice is incomplete; a click that gets here anyway stores
    // nothing rather than a half-made address.
    if (state().gblnOnline || !choiceComplete())
        return;
    SharedState &s = state();
    if (tcpChosen()) {
        s.gintComPort = 0;
        s.gstrComSettings = *composeTcpSettings(
            {txtIP[0]->text(), txtIP[1]->text(), txtIP[2]->text(), txtIP[3]->text()}, txtPort->text());
    } else {
        s.gintComPort = cboComPC->currentData().toInt();
        s.gstrComSettings = *composeSerialSettings(cboSpeed->currentText(), cboParity->currentData().toInt(),
                                                   cboDataBits->currentText(), cboStopBits->currentText());
        s.gintHandshaking = cboHandshak->currentIndex();
    }
    writeSetting(key::ComSettings, s.gstrComSettings);
    writeSetting(key::ComPort, QString::number(s.gintComPort));
    writeSetting(key::Handshaking, QString::number(s.gintHandshaking));
    writeSetting(key::ComIndicator, QString::number(s.gintComIndicator));
    accept();
}

void showConnectionSettings(QWidget *owner)
{
    // Changing the line under a running exchange would pull it away from the exchange.
    if (link::BusyGate::isBusy())
        return;
    frmComSettings dialog(owner);
    dialog.exec();
}

} // namespace sv
