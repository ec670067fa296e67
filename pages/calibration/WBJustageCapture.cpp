// The live capture of one point's AD value: the button opens the capture window, the window runs
// the capture, and a value taken over goes into the point's AD box and its element.
#include "core/Helpers.h"
#include "core/SharedState.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "core/link/BusyGate.h"
#include "core/link/Link.h"
#include "core/link/ParameterAccess.h"
#include "pages/calibration/WBJustageParameters.h"
#include "pages/calibration/frmADWert.h"
#include "pages/calibration/frmWBJustage.h"
#include "pages/common/PageAction.h"

#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>

namespace sv {

void frmWBJustage::cmdADWerte_Click(int index)
{
    if (!state().gblnOnline || !link::onSerialLine())
        return;
    mintADIndex = index;
    frmADWert dialog(this);
    m_dialog = &dialog;
    dialog.show();
    // The capture runs while the window is up and ends with the stream stopped, after the window
    // has been closed - or at once, with the window left open, when the line is not open.
    ADWerte_Ermitteln();
    if (dialog.isVisible()) {
        QEventLoop wait;
        connect(&dialog, &QDialog::finished, &wait, &QEventLoop::quit);
        wait.exec();
    }
    m_dialog = nullptr;
    if (!mblnOK)
        return;
    mblnOK = false;
    takeCapturedValue(index);
    // The end of the window paints at once: the value it hands over stands in its box without
    // waiting for some later event (a mouse move) to bring the paint.
    adBox(index)->repaint();
}

void frmWBJustage::ADWerte_Ermitteln()
{
    mblnCancel = false;
    m_shownValue.clear();
    const int index = mintADIndex;
    QPushButton *button = adButton(index);
    const QString caption = button->text();
    link::RawStream stream(
        [this, caption, button](const QString &id, double timeOut) {
            return link::valueText(
                access(link::OpRawCommand, id, QVariant(), caption, button, timeOut, link::DtNone));
        },
        m_captureTiming);
    link::RawStream::Handlers handlers;
    handlers.finished = [this] { return mblnCancel; };
    handlers.value = [this](const QString &value) {
        m_shownValue = value;
        if (m_dialog)
            m_dialog->showValue(value);
    };
    handlers.startRefused = [this] {
        // The firmware is too old for the stream: the window goes at once, nothing is taken.
        mblnCancel = true;
        mblnOK = false;
        if (m_dialog)
            m_dialog->reject();
        link::BusyGate::processEvents();
    };

    link::RawStream::Outcome outcome = link::RawStream::Outcome::LineClosed;
    runPageAction([&] { outcome = stream.capture(handlers); });
    if (outcome == link::RawStream::Outcome::LineClosed) {
        // The window stays open, empty, until it is closed; nothing can be taken over.
        uiHost().setBusyCursor(false);
        uiHost().messageBox(uiText(2495), MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    if (mblnOK) {
        const auto &sep = state().gstrDecSep;
        mvarADWert = QString(m_shownValue).replace(sep[1], sep[0]);
    }
}

void frmWBJustage::takeCapturedValue(int index)
{
    adBox(index)->setText(link::valueText(mvarADWert));
    storeColumn(cal::adColumn(index), mvarADWert);
    // A taken value is an edit like a typed one: the configuration has changed.
    MarkModified();
    QPushButton *button = adButton(index);
    access(link::OpValidate, cal::adAddress(index), mvarADWert, button->text(), button, 2.0, link::DtPlain);
}

} // namespace sv
