#include "pages/common/AreaPage.h"

#include "core/ConfigDatabase.h"
#include "core/Helpers.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "core/link/BusyGate.h"
#include "core/link/ParameterAccess.h"
#include "pages/common/PageHost.h"
#include "ui/ApplyLanguage.h"
#include "ui/ControlMarks.h"
#include "ui/WidgetAdapters.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace sv {

namespace {

const char *const kToolbarKeys[10] = {nullptr, "READ",  nullptr, "WRITE", nullptr,
                                      nullptr, nullptr, "OPEN",  "Undo",  "STANDARD"};
const int kToolbarTips[10] = {0, 150, 0, 160, 0, 0, 0, 170, 180, 190};
// The pictures of the keys; the tool tips name them.
const QStyle::StandardPixmap kToolbarIcons[10] = {
    QStyle::SP_CustomBase,    QStyle::SP_ArrowLeft,        QStyle::SP_CustomBase, QStyle::SP_ArrowRight,
    QStyle::SP_CustomBase,    QStyle::SP_CustomBase,       QStyle::SP_CustomBase, QStyle::SP_DialogOpenButton,
    QStyle::SP_BrowserReload, QStyle::SP_DialogResetButton};

bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// The page-side end of the parameter access: protocol lines go into this page's protocol box.
class PageProtocol final : public link::ProtocolSink {
public:
    explicit PageProtocol(AreaPage *page) : m_page(page) {}
    void appendProtocol(const QString &text) override { m_page->appendProtocol(text); }
    void refresh() override { m_page->update(); }

private:
    AreaPage *m_page;
};

class WidgetControlMark final : public link::ControlMark {
public:
    explicit WidgetControlMark(QWidget *w) : m_widget(w) {}
    void setForeColor(int index, int bgr) override
    {
        if (index == -1)
            sv::setForeColor(m_widget, bgr);
    }
    void setStrikeOut(int index, bool on) override
    {
        if (index == -1)
            sv::setStrikeOut(m_widget, on);
    }

private:
    QWidget *m_widget;
};

} // namespace

AreaPage::AreaPage(PageDefinition spec, QWidget *parent) : QWidget(parent), m_definition(std::move(spec))
{
    buildFrame();
}

AreaPage::~AreaPage() = default;

void AreaPage::buildFrame()
{
    auto *outer = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    outer->addLayout(left, 3);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    for (int i = 0; i < 10; ++i) {
        if (!kToolbarKeys[i]) {
            Toolbar1->addSeparator();
            continue;
        }
        const QString key = QString::fromLatin1(kToolbarKeys[i]);
        QAction *a = Toolbar1->addAction(style()->standardIcon(kToolbarIcons[i]), key);
        a->setObjectName(key);
        a->setProperty("tipId", kToolbarTips[i]);
        connect(a, &QAction::triggered, this, [this, key] { runToolbarKey(key); });
    }
    left->addWidget(Toolbar1);

    tbsBereich = new QTabWidget(this);
    tbsBereich->setObjectName(QStringLiteral("tbsBereich"));
    left->addWidget(tbsBereich, 1);

    rtfBeschreibung = new QTextBrowser(this);
    rtfBeschreibung->setObjectName(QStringLiteral("rtfBeschreibung"));
    rtfBeschreibung->setOpenExternalLinks(false);
    outer->addWidget(rtfBeschreibung, 2);

    lblNodIndex = new QLabel(this);
    lblNodIndex->setObjectName(QStringLiteral("lblNodIndex"));
    lblNodIndex->hide();

    rtbProtokoll = new QTextEdit;
    rtbProtokoll->setObjectName(QStringLiteral("rtbProtokoll"));
    rtbProtokoll->setReadOnly(true);
    rtbProtokoll->setLineWrapMode(QTextEdit::NoWrap);
}

QWidget *AreaPage::addAreaTab(int textId)
{
    auto *container = new QWidget;
    container->setObjectName(QStringLiteral("picBereich_%1").arg(tbsBereich->count()));
    tbsBereich->addTab(container, QString::number(textId));
    QVariantList ids = tbsBereich->property("textIds").toList();
    ids << textId;
    tbsBereich->setProperty("textIds", ids);
    return container;
}

void AreaPage::initialize()
{
    auto *protocolTab = addAreaTab(100);
    auto *lay = new QVBoxLayout(protocolTab);
    lay->addWidget(rtbProtokoll);
    tbsBereich->setCurrentIndex(0);

    ApplyLanguage(this, state().gintLanguageNr);
    preparePage();
    wireFieldHandlers();
    LoadKonfig(LkWorkingCopy);
}

ValueArray &AreaPage::values()
{
    return state().gvarKon(m_definition.valueArray);
}

QAction *AreaPage::toolbarButton(int position) const
{
    const auto actions = Toolbar1->actions();
    return position >= 1 && position <= actions.size() ? actions.at(position - 1) : nullptr;
}

QString AreaPage::protocolText() const
{
    return rtbProtokoll->toPlainText();
}

void AreaPage::appendProtocol(const QString &text)
{
    // CR LF from the texts would show as double lines.
    QString plain =
        rtbProtokoll->toPlainText() + QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    rtbProtokoll->setPlainText(plain);
}

void AreaPage::setDescription(const QString &html)
{
    rtfBeschreibung->setHtml(html);
}

void AreaPage::setNodeIndex(int index)
{
    lblNodIndex->setText(QString::number(index));
}

int AreaPage::nodeIndex() const
{
    bool ok = false;
    const int index = lblNodIndex->text().toInt(&ok);
    return ok ? index : 0;
}

QWidget *AreaPage::valueWidget(const ParamDefinition &param) const
{
    return findChild<QWidget *>(param.valueControl);
}

QWidget *AreaPage::stateWidget(const ParamDefinition &param) const
{
    return param.stateControl.isEmpty() ? valueWidget(param) : findChild<QWidget *>(param.stateControl);
}

QString AreaPage::paramCaption(const ParamDefinition &param) const
{
    QWidget *w = stateWidget(param);
    if (auto *label = qobject_cast<QLabel *>(w))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        return button->text();
    if (auto *group = qobject_cast<QGroupBox *>(w))
        return group->title();
    return param.addressId;
}

QVariant AreaPage::access(int operation, const QString &addressId, const QVariant &value,
                          const QString &caption, QWidget *markControl, double timeout, int dataType)
{
    PageProtocol protocol(this);
    WidgetControlMark mark(markControl);
    return link::Get_VLCSRE(state().gvarStatus, addressId, value, operation, caption, &protocol,
                            markControl ? &mark : nullptr, -1, timeout, dataType);
}

void AreaPage::dimensionValues(int columns)
{
    // One element per column and one more, as every page keeps it.
    values() = ValueArray(columns + 1);
}

void AreaPage::showValue(const ParamDefinition &param, const QVariant &value)
{
    if (isNull(value))
        return;
    QWidget *w = valueWidget(param);
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        bool ok = false;
        const qlonglong wanted =
            QString(value.toString()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok)
            return;
        SelectItemByData(wanted, combo);
    } else if (auto *check = qobject_cast<QCheckBox *>(w)) {
        bool ok = false;
        const int v = value.toString().toInt(&ok);
        if (!ok)
            return;
        check->setCheckState(v == 0 ? Qt::Unchecked : (v == 2 ? Qt::PartiallyChecked : Qt::Checked));
    } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        edit->setText(value.toString());
    }
}

QVariant AreaPage::controlValue(const ParamDefinition &param) const
{
    QWidget *w = valueWidget(param);
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->currentIndex() < 0 ? QVariant() : QVariant(combo->currentData().toLongLong());
    if (auto *check = qobject_cast<QCheckBox *>(w)) {
        if (check->checkState() == Qt::PartiallyChecked)
            return {};
        return check->isChecked() ? 1 : 0;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return edit->text();
    return {};
}

void AreaPage::ResetControls(int foreColor)
{
    const auto widgets = findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (w == rtbProtokoll || w == rtfBeschreibung || w == lblNodIndex)
            continue;
        bool marked = true;
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            if (qobject_cast<QComboBox *>(w->parentWidget()))
                continue; // the edit inside an editable combo box belongs to the box
            edit->clear();
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            combo->setCurrentIndex(-1);
        } else if (auto *check = qobject_cast<QCheckBox *>(w)) {
            check->setCheckState(Qt::Unchecked);
        } else if (auto *radio = qobject_cast<QRadioButton *>(w)) {
            const bool exclusive = radio->autoExclusive();
            radio->setAutoExclusive(false);
            radio->setChecked(false);
            radio->setAutoExclusive(exclusive);
        } else if (!qobject_cast<QLabel *>(w) && !qobject_cast<QGroupBox *>(w)) {
            marked = false;
        }
        if (marked) {
            setStrikeOut(w, false);
            setForeColor(w, foreColor);
        }
    }
    for (auto &v : values())
        v = QVariant();
}

AreaPage::RowKey AreaPage::rowKeyFor(int mode)
{
    if (mode == LkDefaults)
        return {RowFactoryDefault, SqlDateFormat(RowSpecialDate())};
    if (mode == LkWorkingCopy)
        return {RowWorkingCopy, SqlDateFormat(RowSpecialDate())};
    return {state().gstrFabrikNr, SqlDateFormat(state().gstrKonfigDatum)};
}

void AreaPage::LoadKonfig(int mode)
{
    rtbProtokoll->clear();
    mblnSealData = false;
    if (m_definition.areaTable.isEmpty())
        return;

    const RowKey key = rowKeyFor(mode);
    try {
        auto st = state().gconDB.prepare(
            QStringLiteral("SELECT * FROM %1 WHERE Fabrik_Nr = ? AND konDate = ? AND IndicatorID = ?")
                .arg(db::quotedIdentifier(m_definition.areaTable)));
        st.bindAll(key.fabrikNr, key.date, state().gintIndicatorID);
        const bool found = st.next();
        dimensionValues(st.columnCount());
        if (!found) {
            // The page's own caption, so the protocol names this area even when another page is in front.
            appendProtocol(ExpandText(uiText(130)) + caption() + QStringLiteral("\r\n") +
                           ExpandText(uiText(140)));
            ResetControls(255);
            return;
        }
        ResetControls(0);
        for (int i = 5; i < st.columnCount(); ++i) {
            const QVariant v = st.value(i);
            const ParamDefinition *param = m_definition.paramForColumn(i);
            if (!param)
                continue;
            const QVariant checked = access(link::OpLoadCheck, param->addressId, v, paramCaption(*param),
                                            stateWidget(*param), 2, param->dataType);
            showValue(*param, checked);
            values()[i] = v;
            if (m_definition.sealMarking && state().gblnAdrEichsiegelschutz) {
                markSealProtected(valueWidget(*param));
                mblnSealData = true;
            }
        }
    } catch (const db::DbError &e) {
        uiHost().messageBox(e.message(), MsgButtons::Ok, MsgIcon::Critical, caption());
    }
    update();
}

void AreaPage::setEditingEnabled(bool enabled)
{
    // What is being sent must not change under the transfer; the protocol tab stays readable.
    for (int i = 0; i + 1 < tbsBereich->count(); ++i)
        tbsBereich->widget(i)->setEnabled(enabled);
}

void AreaPage::beginTransfer(int statusTextId, int steps)
{
    setEditingEnabled(false);
    uiHost().setBusyCursor(true);
    uiHost().setStatusText(uiText(statusTextId));
    uiHost().setProgressRange(0, steps);
    uiHost().setProgressValue(0);
    uiHost().setProgressVisible(true);
}

void AreaPage::endTransfer(int rememberedTab)
{
    if (rememberedTab >= 0)
        tbsBereich->setCurrentIndex(rememberedTab);
    uiHost().setProgressVisible(false);
    uiHost().setStatusText(QStringLiteral("Status:"));
    uiHost().setBusyCursor(false);
    setEditingEnabled(true);
    update();
}

void AreaPage::selectTabFor(const ParamDefinition &param)
{
    if (param.tab >= 1 && tbsBereich->currentIndex() != param.tab - 1)
        tbsBereich->setCurrentIndex(param.tab - 1);
}

void AreaPage::KonfigRead()
{
    ResetControls(0);
    rtbProtokoll->clear();
    beginTransfer(110, int(m_definition.params.size()) + 1);
    const int remembered = tbsBereich->currentIndex();
    tbsBereich->setCurrentIndex(0);
    StepProgress();
    for (const auto &param : m_definition.params) {
        selectTabFor(param);
        const QVariant v = access(link::OpRead, param.addressId, QVariant(), paramCaption(param),
                                  stateWidget(param), param.timeout, param.dataType);
        showValue(param, v);
        if (param.column < values().size())
            values()[param.column] = v;
        StepProgress();
    }
    endTransfer(remembered);
}

bool AreaPage::skippedInWriteAll() const
{
    return m_definition.skipArea > 0 && state().gintSkipArea[size_t(m_definition.skipArea)] != 0 &&
           !state().gblnDirectWrite;
}

void AreaPage::KonfigWrite()
{
    if (skippedInWriteAll())
        return;
    rtbProtokoll->clear();
    beginTransfer(120, int(m_definition.params.size() + m_definition.updateCommands.size()) + 1);
    const int remembered = tbsBereich->currentIndex();
    tbsBereich->setCurrentIndex(0);
    StepProgress();
    for (const auto &param : m_definition.params) {
        selectTabFor(param);
        const QVariant value = param.writeFrom == WriteSource::Array
                                   ? (param.column < values().size() ? values().at(param.column) : QVariant())
                                   : controlValue(param);
        access(link::OpWrite, param.addressId, value, paramCaption(param), stateWidget(param), param.timeout,
               param.dataType);
        StepProgress();
    }
    // Always on behalf of this page, so a refused update command shows in its protocol.
    for (const auto &cmd : m_definition.updateCommands) {
        access(link::OpCommand, cmd.addressId, QVariant(), cmd.caption, nullptr, cmd.timeout, 0);
        StepProgress();
    }
    endTransfer(remembered);
}

bool AreaPage::hasSealProtectedParameter() const
{
    if (m_definition.params.empty())
        return false;
    QStringList marks;
    for (size_t i = 0; i < m_definition.params.size(); ++i)
        marks << QStringLiteral("?");
    try {
        auto st = state().gconDB.prepare(QStringLiteral("SELECT count(*) FROM tblAdressen WHERE IndicatorID "
                                                        "= ? AND Eichsiegelschutz <> 0 AND ID IN (%1)")
                                             .arg(marks.join(QLatin1Char(','))));
        st.bind(1, state().gintIndicatorID);
        int pos = 2;
        for (const auto &p : m_definition.params)
            st.bind(pos++, p.addressId);
        return st.next() && st.value(0).toInt() > 0;
    } catch (const db::DbError &) {
        // Unknown: warn rather than stay silent about a closed seal.
        return true;
    }
}

void AreaPage::runToolbarKey(const QString &key)
{
    if (state().gblnBusy || link::BusyGate::isBusy())
        return;
    rtfBeschreibung->setFocus();
    if (key == QLatin1String("READ") || key == QLatin1String("WRITE")) {
        link::BusyGate::Hold hold;
        if (hold)
            runTransfer(key == QLatin1String("WRITE"));
    } else if (key == QLatin1String("OPEN")) {
        if (pageServices().showLoadDialog)
            pageServices().showLoadDialog();
        if (state().gblnLoadChosen)
            LoadKonfig(LkCurrent);
        state().gblnLoadChosen = false;
    } else if (key == QLatin1String("Undo") || key == QLatin1String("STANDARD")) {
        const bool undo = key == QLatin1String("Undo");
        if (uiHost().messageBox(ExpandText(uiText(undo ? 210 : 220)), MsgButtons::OkCancel,
                                MsgIcon::Information) == MsgAnswer::Ok)
            LoadKonfig(undo ? LkWorkingCopy : LkDefaults);
    }
}

void AreaPage::runTransfer(bool write)
{
    state().gblnBusy = true;
    const auto &identify = pageServices().identifyIndicator;
    if (!identify || identify()) {
        if (!write) {
            KonfigRead();
        } else {
            // Decided from the address table, not from whatever the last load left behind.
            if (m_definition.sealMarking && state().gblnSealClosed && hasSealProtectedParameter())
                uiHost().messageBox(ExpandText(uiText(200)), MsgButtons::Ok, MsgIcon::Information);
            const bool skippable = m_definition.skipArea > 0;
            if (skippable)
                state().gblnDirectWrite = -1;
            KonfigWrite();
            if (skippable)
                state().gblnDirectWrite = 0;
        }
    }
    state().gblnBusy = false;
}

void AreaPage::onUserEdit(const ParamDefinition &param)
{
    MarkModified();
    if (param.column < values().size())
        values()[param.column] = controlValue(param);
    afterUserEdit(param);
}

void AreaPage::validateField(const ParamDefinition &param)
{
    access(link::OpValidate, param.addressId, controlValue(param), paramCaption(param), stateWidget(param), 2,
           param.dataType);
}

void AreaPage::wireFieldHandlers()
{
    for (const auto &param : m_definition.params) {
        QWidget *w = valueWidget(param);
        if (!w)
            continue;
        // User-only signals: filling a control from the database or the device is not an edit.
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            connect(edit, &QLineEdit::textEdited, this, [this, &param] { onUserEdit(param); });
            connect(edit, &QLineEdit::editingFinished, this, [this, &param] {
                if (!state().gblnBusy)
                    validateField(param);
            });
            edit->installEventFilter(this);
            if (param.numeric.enabled)
                installNumericKeyFilter(edit, param.numeric.allowDecimal, param.numeric.allowNegative,
                                        param.numeric.maxLength);
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            connect(combo, &QComboBox::activated, this, [this, &param] {
                onUserEdit(param);
                validateField(param);
            });
        } else if (auto *check = qobject_cast<QCheckBox *>(w)) {
            connect(check, &QCheckBox::clicked, this, [this, &param] {
                onUserEdit(param);
                validateField(param);
            });
        }
    }
}

bool AreaPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto *edit = qobject_cast<QLineEdit *>(watched))
            QMetaObject::invokeMethod(edit, &QLineEdit::selectAll, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace sv
