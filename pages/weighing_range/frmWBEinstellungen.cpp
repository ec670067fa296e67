/*
 * Builds the weighing range page in code: six pictures full of controls, of which the indicator
 * model decides which ones get a tab. The constructor hands the parameter table to AreaPage and
 * creates the controls under fixed object names; preparePage later finds them by those names to
 * set captions, fill lists and apply the differences between models. Both steps read
 * gintIndicatorID from the shared state, so the model has to be set before the page is created.
 * Renaming a control means changing each place that asks for it by name.
 */
#include "pages/weighing_range/frmWBEinstellungen.h"
#include "pages/weighing_range/WBParameters.h"

#include "core/SharedState.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "pages/common/ListFiller.h"
#include "pages/common/PageLayout.h"
#include "pages/common/PageRegistry.h"
#include "pages/common/TabMap.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace sv {

namespace {

// The value of gintIndicatorID that selects this model's tabs, hidden frames and list contents.
constexpr int kQuintor = 3;

using layout::addRow;
using layout::checkBox;
using layout::frame;
using layout::label;
using layout::list;
using layout::textBox;

} // namespace

frmWBEinstellungen::frmWBEinstellungen(QWidget *parent) : AreaPage(wb::definition(), parent)
{
    // The base class is constructed before this body runs, so tabs() can already be used here.
    buildPictures();
}

void frmWBEinstellungen::buildPictures()
{
    // All six pictures exist on every model: the load and the read fill the controls of a tab the
    // model does not show as well.
    const std::vector<QWidget *> pictures = tabs().addPictures(6);

    { // Zifferblatt
        auto *grid = new QGridLayout(pictures[0]);
        addRow(grid, label("lblGewichtsEinheit", 2590), list("cboGewichtsEinheit"));
        addRow(grid, label("lblAnzahlBereiche", 2600), list("cboAnzahlBereiche"));
        auto *mehr = frame("fraMehrbereich", 2640);
        auto *mehrLayout = new QVBoxLayout(mehr);
        // Both buttons end up with the same group box as parent, which is what makes Qt treat them
        // as exclusive. The text number is the first caption and is also kept in the textId
        // property.
        for (auto [name, textId] : {std::pair{"optMehrBereich", 2650}, std::pair{"optMehrTeilung", 2660}}) {
            auto *opt = new QRadioButton(QString::number(textId));
            opt->setObjectName(QLatin1String(name));
            opt->setProperty("textId", textId);
            mehrLayout->addWidget(opt);
        }
        // rowCount() is the next free row here, and the span of two columns puts the frame under
        // both labels and controls.
        grid->addWidget(mehr, grid->rowCount(), 0, 1, 2);
        // Range 2, for example, gets fraBereich2, lblMaxB2, txtMaxB2, lblTeilungB2 and
        // txtTeilungB2. Frame and labels are made with text number 0 because preparePage sets
        // their captions. Each joined name is a temporary that dies with its statement, so its
        // pointer must not be kept.
        for (int r = 1; r <= 3; ++r) {
            const QByteArray n = QByteArray::number(r);
            auto *range = frame(("fraBereich" + n).constData(), 0);
            auto *rangeGrid = new QGridLayout(range);
            addRow(rangeGrid, label(("lblMaxB" + n).constData(), 0), textBox(("txtMaxB" + n).constData()));
            addRow(rangeGrid, label(("lblTeilungB" + n).constData(), 0),
                   textBox(("txtTeilungB" + n).constData()));
            grid->addWidget(range, grid->rowCount(), 0, 1, 2);
        }
        // The empty row after the last one takes the spare height and keeps the controls at the
        // top.
        grid->setRowStretch(grid->rowCount(), 1);
    }

    { // Filter
        auto *outer = new QVBoxLayout(pictures[1]);
        auto *frame2 = frame("Frame2", 2540);
        auto *grid = new QGridLayout(frame2);
        auto *lblWaagenTypF = label("lblWaagenTypF", 2670);
        lblWaagenTypF->setEnabled(false);
        addRow(grid, lblWaagenTypF, list("cboWaagenTypF"));
        auto *lblFilterNr = label("lblFilterNr", 2680);
        auto *cboFilterNr = list("cboFilterNr");
        // The filter number starts disabled; preparePage enables the list once it has been filled.
        lblFilterNr->setEnabled(false);
        cboFilterNr->setEnabled(false);
        addRow(grid, lblFilterNr, cboFilterNr);
        const std::pair<const char *, const char *> fields[] = {{"lblVorfilter", "txtVorfilter"},
                                                                {"lblMaxAnzF", "txtMaxAnzF"},
                                                                {"lblMinAnzF", "txtMinAnzF"},
                                                                {"lblObGrF", "txtObGrF"},
                                                                {"lblUnGrF", "txtUnGrF"}};
        // The text numbers follow the order of the table in steps of ten, from 2690 for
        // lblVorfilter to 2730 for lblUnGrF. Inserting or moving an entry therefore shifts the
        // captions of those after it.
        int textId = 2690;
        for (const auto &[lbl, txt] : fields) {
            auto *l = label(lbl, textId);
            auto *t = textBox(txt);
            l->setEnabled(false);
            t->setEnabled(false);
            addRow(grid, l, t);
            textId += 10;
        }
        auto *chkPrZeitF = checkBox("chkPrZeitF", 2740);
        chkPrZeitF->setEnabled(false);
        grid->addWidget(chkPrZeitF, grid->rowCount(), 0, 1, 2);
        addRow(grid, label("lblPruefZeitF", 2750), textBox("txtPruefZeitF"));
        addRow(grid, label("lblToleranzF", 2760), textBox("txtToleranzF"));
        outer->addWidget(frame2);
        // The conversion time stands in a grid of its own so that it appears below the filter
        // frame, not inside it.
        auto *below = new QGridLayout;
        addRow(below, label("lblWandelZeit", 2770), list("cboWandelZeit"));
        outer->addLayout(below);
        outer->addStretch(1);
    }

    { // Null
        auto *outer = new QVBoxLayout(pictures[2]);
        // Lays out one zeroing frame. The suffix keeps the names of the two frames apart, so 'E'
        // gives txtUnGrenzeE and 'M' gives txtUnGrenzeM; a null check leaves out the check box in
        // the first row.
        auto zeroing = [&](const char *frameName, int frameText, const char *check, char suffix) {
            auto *f = frame(frameName, frameText);
            auto *grid = new QGridLayout(f);
            if (check)
                grid->addWidget(checkBox(check, 2780), 0, 0, 1, 2);
            const QByteArray s(1, suffix);
            addRow(grid, label(("lblUnGrenze" + s).constData(), 2800),
                   textBox(("txtUnGrenze" + s).constData()));
            addRow(grid, label(("lblObGrenze" + s).constData(), 2810),
                   textBox(("txtObGrenze" + s).constData()));
            auto *value = textBox(("txtNullStelleWert" + s).constData());
            // The zero value is shown but cannot be typed in.
            value->setEnabled(false);
            addRow(grid, label(("lblNullStelleWert" + s).constData(), 2820), value);
            outer->addWidget(f);
        };
        zeroing("fraEinschaltNullStelle", 0, "chkEinschaltNullStelle", 'E');
        zeroing("fraManNullStelle", 2790, nullptr, 'M');
        auto *tracking = frame("fraNullNachlauf", 0);
        auto *grid = new QGridLayout(tracking);
        grid->addWidget(checkBox("chkNullNachlauf", 2830), 0, 0, 1, 2);
        addRow(grid, label("lblNullNachlaufGeschwindigkeit", 2840),
               textBox("txtNullNachlaufGeschwindigkeit"));
        grid->addWidget(checkBox("chkNettoNachlauf", 2850), grid->rowCount(), 0, 1, 2);
        outer->addWidget(tracking);
        outer->addWidget(checkBox("chkAutoNull", 2860));
        outer->addStretch(1);
    }

    { // Ruhe
        auto *outer = new QVBoxLayout(pictures[3]);
        // Lays out one standstill check with time and tolerance. The empty suffix gives the plain
        // names txtPruefZeit and txtToleranz; display makes both boxes start disabled. The pair is
        // returned so that a caller can restrict the boxes further.
        auto standstill = [&](const char *frameName, int frameText, const char *suffix, bool display) {
            auto *f = frame(frameName, frameText);
            auto *grid = new QGridLayout(f);
            const QByteArray s(suffix);
            auto *time = textBox(("txtPruefZeit" + s).constData());
            auto *tolerance = textBox(("txtToleranz" + s).constData());
            time->setEnabled(!display);
            tolerance->setEnabled(!display);
            addRow(grid, label(("lblPruefZeit" + s).constData(), 2900), time);
            addRow(grid, label(("lblToleranz" + s).constData(), 2910), tolerance);
            outer->addWidget(f);
            return std::pair{time, tolerance};
        };
        standstill("Frame4", 2870, "", false);
        auto [timeN, toleranceN] = standstill("Frame1", 2880, "N", true);
        // Read-only comes on top of disabled: these two refuse typing even if something enables
        // them.
        timeN->setReadOnly(true);
        toleranceN->setReadOnly(true);
        standstill("fraRuheT", 2890, "T", true);
        outer->addStretch(1);
    }

    { // Schleppzeiger
        auto *outer = new QVBoxLayout(pictures[4]);
        auto *f = frame("fraSchleppzeiger", 0);
        auto *grid = new QGridLayout(f);
        grid->addWidget(checkBox("chkSchleppZeiger", 2920), 0, 0, 1, 2);
        for (auto [name, textId] : {std::pair{"chkMaxWert", 2930}, std::pair{"chkwertHalten", 2940}}) {
            auto *c = checkBox(name, textId);
            // The options and the time below start disabled, which leaves chkSchleppZeiger as the
            // one control here that can be used at first.
            c->setEnabled(false);
            grid->addWidget(c, grid->rowCount(), 0, 1, 2);
        }
        auto *lbl = label("lblTimeSchlZeiger", 2950);
        auto *txt = textBox("txtTimeSchleppZeiger");
        lbl->setEnabled(false);
        txt->setEnabled(false);
        addRow(grid, lbl, txt);
        outer->addWidget(f);
        outer->addStretch(1);
    }

    { // Zaehlen
        auto *outer = new QVBoxLayout(pictures[5]);
        auto *f = frame("Frame3", 0);
        f->setTitle(QString());
        auto *grid = new QGridLayout(f);
        addRow(grid, label("lblZaehlafloesung", 2960), textBox("txtZaehlafloesung"));
        addRow(grid, label("lblMinZahl", 2970), textBox("txtMinAnzahl"));
        addRow(grid, label("lblMaxAnzahl", 2980), textBox("txtMaxAnzahl"));
        outer->addWidget(f);
        outer->addStretch(1);
    }

    // The tabs the model keeps: Tolva has no counting, Quintor neither counting nor drag indicator.
    const int model = state().gintIndicatorID;
    const int textIds[6] = {2530, 2540, 2550, 2560, 2570, 2580};
    // pic is both the index into textIds and the picture a tab shows. The skipped pictures are the
    // last ones, so model 1 keeps 0 to 4 and Quintor 0 to 3, without a gap.
    for (int pic = 0; pic < 6; ++pic) {
        if ((pic == 5 && (model == 1 || model == kQuintor)) || (pic == 4 && model == kQuintor))
            continue;
        tabs().addTab(textIds[pic], pic);
    }
}

// Completes what buildPictures left open: captions that need a range number, frames the model does
// not use, list contents and the initial state of the toolbar.
void frmWBEinstellungen::preparePage()
{
    const int model = state().gintIndicatorID;
    for (int r = 1; r <= 3; ++r) {
        const QByteArray n = QByteArray::number(r);
        // The title joins the shared text 2610, a space and the range number, so one text serves
        // all three frames.
        control<QGroupBox>(("fraBereich" + n).constData())
            ->setTitle(uiText(2610) + QLatin1Char(' ') + QString::number(r));
        control<QLabel>(("lblMaxB" + n).constData())->setText(uiText(2620));
        control<QLabel>(("lblTeilungB" + n).constData())->setText(uiText(2630));
    }
    // The frames are only hidden; their controls still exist and can be filled and looked up.
    if (model == kQuintor) {
        control<QWidget>("Frame1")->hide();
        control<QWidget>("fraRuheT")->hide();
    }

    // Both lists are looked up under the object name of this page. The filter list is enabled only
    // if the fill reports more than zero, so it stays disabled when there is nothing to choose.
    fillListFromTable(control<QComboBox>("cboWaagenTypF"), objectName());
    if (fillListFromTable(control<QComboBox>("cboFilterNr"), objectName()) > 0)
        control<QWidget>("cboFilterNr")->setEnabled(true);
    fillFixedLists();

    // Auto zeroing is taken again whenever the focus leaves it.
    control<QCheckBox>("chkAutoNull")->installEventFilter(this);

    // The main window enables READ and WRITE while the indicator is connected.
    for (int position : {2, 4})
        if (QAction *a = toolbarButton(position))
            a->setEnabled(false);

    if (model == kQuintor) {
        // The number of ranges is derived from the maxima on this model.
        auto *ranges = control<QComboBox>("cboAnzahlBereiche");
        // Works on a copy of the palette so that the other colours stay. Which of the two roles a
        // combo box paints depends on the style, hence both are set.
        QPalette pal = ranges->palette();
        pal.setColor(QPalette::Base, Qt::yellow);
        pal.setColor(QPalette::Button, Qt::yellow);
        ranges->setPalette(pal);
        ranges->setAutoFillBackground(true);
    }
}

// Fills the lists whose entries are fixed in code. Each entry pairs the text shown with the value
// behind it, and that value is not always the position in the list.
void frmWBEinstellungen::fillFixedLists()
{
    const bool quintor = state().gintIndicatorID == kQuintor;
    fillFixedList(control<QComboBox>("cboGewichtsEinheit"), {{"kg", 0}, {"g", 1}});
    auto *ranges = control<QComboBox>("cboAnzahlBereiche");
    // Quintor offers one or two ranges, the other models up to three; here value and text are the
    // same number.
    for (int n = 1; n <= (quintor ? 2 : 3); ++n)
        ranges->addItem(QString::number(n), n);
    // The same text has different values by model: "80" is 1 on Quintor and 4 elsewhere. A value
    // can therefore only be read together with the model, and the two tables must not be merged.
    auto *conversion = control<QComboBox>("cboWandelZeit");
    if (quintor)
        fillFixedList(conversion, {{"60", 0}, {"80", 1}, {"100", 2}, {"200", 3}, {"400", 4}});
    else
        fillFixedList(conversion, {{"20", 0}, {"40", 2}, {"80", 4}, {"160", 6}});
}

void registerWeighingRangePage()
{
    // The page is built when the factory is called, not at registration. It is created without a
    // parent, so the caller has to give it one or delete it.
    registerPage(QStringLiteral("frmWBEinstellungen"), [] { return new frmWBEinstellungen; });
}

} // namespace sv
