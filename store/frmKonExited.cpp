/*
 * Asks what to do with a configuration that already exists, offering four options whose index is
 * written straight to gbytDupChoice. The constructor takes the key to display and the option to
 * preselect from the shared state. OK, cancel and the close box all finish with Accepted, so
 * callers must read gbytDupChoice and not the dialog's result.
 */
#include "store/frmKonExited.h"

#include "ui/Twips.h"

#include "core/SharedState.h"
#include "core/Texts.h"
#include "ui/ApplyLanguage.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace sv {

namespace {

} // namespace

frmKonExited::frmKonExited(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmKonExited"));
    setModal(true);
    setProperty("textId", 3930);
    // The design gives the outer size; the client area here is made to hold every control.
    setFixedSize(px(5925) - 8, px(3210));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(px(240), px(240), px(5415), px(495) + 6);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    const int tops[4] = {1080, 1440, 1800, 2160};
    for (int i = 0; i < 4; ++i) {
        auto *o = new QRadioButton(this);
        o->setObjectName(QStringLiteral("optKonExited_%1").arg(i));
        // The text numbers run 3890, 3900, 3910, 3920 for options 0 to 3.
        o->setProperty("textId", 3890 + 10 * i);
        o->setGeometry(px(120), px(tops[i]), px(5535), px(255) + 2);
        // Every selection, also the preselection below, is the answer at once.
        connect(o, &QRadioButton::toggled, this, [i](bool on) {
            // toggled also fires for the button that loses its check. Ignoring that signal keeps
            // it from overwriting the new choice with the old index.
            if (on)
                state().gbytDupChoice = i;
        });
        optKonExited[std::size_t(i)] = o;
    }

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(px(840), px(2640), px(1935), px(375));
    cmdOK->setAutoDefault(false);
    // Nothing is stored here, because the toggled handler has already written the selected option.
    connect(cmdOK, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    cmdCancel = new QPushButton(QStringLiteral("Abrechen"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(px(3000), px(2640), px(1935), px(375));
    cmdCancel->setAutoDefault(false);
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        // Overrides the option written by the radio buttons, so it has to happen before the dialog
        // closes.
        state().gbytDupChoice = DupCancel;
        done(QDialog::Accepted);
    });

    auto &s = state();
    ApplyLanguage(this, s.gintLanguageNr);
    const QString key = s.gstrDupKonfigID;
    // The first character is left out, the next six are shown, and the rest follows " vom: ". A
    // key of "XABCDEFrest" reads "ABCDEF vom: rest"; a key that is too short just leaves those
    // parts empty.
    Label1->setText(ExpandText(uiText(3940)) + key.mid(1, 6) + QStringLiteral(" vom: ") + key.mid(7));
    const int choice = s.gbytDupChoice;
    // A value outside 0 to 3 selects option 0. Checking the button runs the handler connected
    // above, so gbytDupChoice then becomes 0 as well.
    optKonExited[std::size_t(choice >= 0 && choice < 4 ? choice : 0)]->setChecked(true);
}

void frmKonExited::keyPressEvent(QKeyEvent *event)
{
    // Neither Esc nor Enter answers: the choice is made with a button.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmKonExited::reject()
{
    done(QDialog::Accepted);
}

void showDuplicateChoice(QWidget *owner)
{
    {
        frmKonExited dialog(owner);
        dialog.exec();
    }
    // The inner block has destroyed the dialog by now, so waiting events such as repaints of the
    // uncovered windows are handled before the caller goes on.
    QCoreApplication::processEvents();
}

} // namespace sv
