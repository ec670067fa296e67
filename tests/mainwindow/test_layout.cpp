// Every window of the program in German and in English: no label, check box, option button, button
// or frame title is narrower than its text, and no two of them overlap. With SURTAVEL_SCREENSHOTS set
// to a folder, each window is also saved there as a picture to look at (run under Xvfb with
// QT_QPA_PLATFORM=xcb to see what a technician sees).
#include "core/ConfigDatabase.h"
#include "core/SettingsKeys.h"
#include "core/SettingsStore.h"
#include "core/SharedState.h"
#include "core/StartUp.h"
#include "mainwindow/TextPages.h"
#include "mainwindow/frmAboutZerlo.h"
#include "mainwindow/frmComSettings.h"
#include "mainwindow/frmIndicatorFeatures.h"
#include "mainwindow/frmLoadIndicator.h"
#include "mainwindow/frmMainMDI.h"
#include "mainwindow/frmOptions.h"
#include "mainwindow/frmPasswort.h"
#include "mainwindow/frmProtocol.h"
#include "mainwindow/frmReplikationsManager.h"
#include "mainwindow/frmWarnmeldung.h"
#include "pages/common/PageRegistry.h"
#include "pages/weighing_range/frmWBEinstellungen.h"
#include "store/frmExportImport.h"
#include "store/frmImportDB.h"
#include "store/frmKonExited.h"
#include "store/frmKonfigBereich.h"
#include "store/frmKonfigInfo.h"
#include "store/frmKonfigurationLaden.h"
#include "store/frmKonfigurationSpeichern.h"
#include "store/frmRTFEditor.h"
#include "tests/Installation.h"
#include "tests/TestSupport.h"
#include "ui/MessageBoxUiHost.h"
#include "ui/QtTranslations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace sv;

namespace {

// Builds the name a finding is reported under: the object name, then the text in quotes. Line
// breaks in the text become bars, so that each finding stays on one line when check() joins them.
QString describe(const QWidget *w, const QString &text)
{
    return w->objectName() + QStringLiteral(" \"") +
           QString(text).replace(QLatin1Char('\n'), QLatin1Char('|')) + QLatin1Char('"');
}

// The room a text control needs for its text, or an empty size for one that is not checked here.
QSize neededFor(const QWidget *w, QRect &textRect)
{
    // Set before any return, so the caller has a rectangle even for a control that is not
    // measured. Only the label branch narrows it further, to the room inside the label's frame.
    textRect = w->rect();
    if (auto *label = qobject_cast<const QLabel *>(w)) {
        // Wrapped and rich text are left out because their size depends on how they are laid out,
        // which a plain font measurement of each line cannot tell.
        if (label->text().isEmpty() || label->wordWrap() || Qt::mightBeRichText(label->text()))
            return {};
        const QFontMetrics fm(label->font());
        int width = 0;
        const QStringList lines = label->text().split(QLatin1Char('\n'));
        // The widest line decides the width. The ampersands are taken out first, as marks of a
        // keyboard shortcut rather than text.
        for (const QString &line : lines)
            width = qMax(width, fm.horizontalAdvance(QString(line).remove(QLatin1Char('&'))));
        textRect = label->contentsRect();
        // The margin counts on both sides. Qt's default indent is -1, which qMax turns into 0. For
        // example, three lines with a font height of 15, the widest 80 pixels, margin 1 and the
        // default indent need 82x45.
        return {width + 2 * label->margin() + qMax(0, label->indent()), int(lines.size()) * fm.height()};
    }
    if (auto *button = qobject_cast<const QAbstractButton *>(w)) {
        if (button->text().isEmpty())
            return {};
        // The size hint includes the indicator and its gap to the text, which the font alone would
        // not give. The height is still only that of the font, so a box lower than its hint passes
        // as long as the letters fit.
        if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w))
            return {button->sizeHint().width(), QFontMetrics(button->font()).height()};
        // A push button: its text and a little room on either side (the style's minimum width of a
        // dialog button is no clipping).
        const QFontMetrics fm(button->font());
        // Four pixels of room on each side: a text 60 pixels wide needs a button of at least 68.
        return {fm.horizontalAdvance(QString(button->text()).remove(QLatin1Char('&'))) + 8, fm.height()};
    }
    if (auto *frame = qobject_cast<const QGroupBox *>(w)) {
        if (frame->title().isEmpty())
            return {};
        return {QFontMetrics(frame->font()).horizontalAdvance(frame->title()) + 12, 0};
    }
    return {};
}

// Where the text of a control is drawn, in its parent: the needed room, placed by its alignment.
QRect textExtent(const QWidget *w)
{
    QRect room;
    const QSize needed = neededFor(w, room);
    // The width is capped at the control's own, so a text that is too wide is reported as too wide
    // and not also as running into its neighbours. The full height is used, which leaves the
    // vertical alignment without effect.
    const QSize size(qMin(needed.width(), w->width()), w->height());
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    if (auto *label = qobject_cast<const QLabel *>(w))
        alignment = label->alignment();
    else if (qobject_cast<const QPushButton *>(w))
        alignment = Qt::AlignCenter;
    // The result is in the parent's coordinates, because geometry() is. A push button at x = 20
    // that is 100 wide and needs 40 gets an extent starting at x = 50, since its text is centred.
    return QStyle::alignedRect(w->layoutDirection(), alignment, size, w->geometry());
}

// Every text of the window that does not fit its control, and every text covered by a neighbour.
QStringList clippedTexts(QWidget *window)
{
    QStringList problems;
    QList<QWidget *> textControls;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // isVisibleTo() looks at the whole chain of parents up to the window, so a control inside
        // a hidden frame is skipped too. Names starting with "qt_" are those Qt gives to its own
        // inner widgets.
        if (!w->isVisibleTo(window) || w->inherits("QMessageBox") ||
            w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        QRect room;
        const QSize needed = neededFor(w, room);
        if (needed.isEmpty())
            continue;
        // Collected for the second pass below, which can only start once this list is complete,
        // because it asks whether a neighbour is itself a text control.
        textControls << w;
        const QString text = qobject_cast<QLabel *>(w)            ? qobject_cast<QLabel *>(w)->text()
                             : qobject_cast<QAbstractButton *>(w) ? qobject_cast<QAbstractButton *>(w)->text()
                                                                  : qobject_cast<QGroupBox *>(w)->title();
        // Cut off by the window or frame it sits in.
        if (QWidget *parent = w->parentWidget();
            parent && !w->isWindow() && !parent->rect().contains(textExtent(w).adjusted(1, 1, -1, -1)))
            problems << describe(w, text) + QStringLiteral(" reaches out of ") + parent->objectName();
        // Independent of the check against the parent, so one control can be listed for both
        // reasons. An exact fit passes.
        if (needed.width() > room.width() || needed.height() > room.height())
            problems << describe(w, text) + QStringLiteral(" needs %1x%2, has %3x%4")
                                                .arg(needed.width())
                                                .arg(needed.height())
                                                .arg(room.width())
                                                .arg(room.height());
    }
    // A text control must not be covered by a neighbour of any kind (the design lets neighbours
    // touch by a pixel or two).
    for (QWidget *a : textControls) {
        QWidget *parent = a->parentWidget();
        // Where a layout places the children, it gives them separate cells, so only parents with
        // fixed positions are searched.
        if (!parent || parent->layout() || qobject_cast<QGroupBox *>(a))
            continue;
        // Only direct children of the same parent are compared, because their rectangles share one
        // coordinate system. A control in another frame would need mapping first.
        for (QWidget *b : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (b == a || !b->isVisibleTo(window) || b->isWindow() || qobject_cast<QGroupBox *>(b))
                continue;
            const QRect both = textExtent(a).intersected(b->geometry());
            // More than two pixels must be shared in both directions: 2x15 passes, 3x15 is
            // reported. Of two text controls only the one with the lower address reports, which
            // avoids a double entry. A neighbour without checked text never gets a turn as the
            // first of the pair, so it is reported from here regardless of address.
            if (both.width() > 2 && both.height() > 2 && (a < b || !textControls.contains(b)))
                problems << a->objectName() + QStringLiteral(" overlaps ") + b->objectName();
        }
    }
    return problems;
}

// Does nothing unless the environment variable names a folder, so ordinary runs write no pictures.
// The folder is created on demand, and a picture with the same name is replaced, which is why
// callers add the language suffix.
void screenshot(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("SURTAVEL_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// Runs each test once per language, the parameter being the program's language number: 0 for
// German, 1 for English. Every run gets its own installation, and the shared state is filled
// before a window is constructed.
class Layout : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        installation = std::make_unique<test::Installation>();
        // A failed assertion here ends the set-up, and googletest then skips the test body, so no
        // window is built on a database that did not open.
        ASSERT_EQ(InitApplication(), InitResult::Ok);
        auto &s = state();
        s.gintIndicatorID = 1;
        s.gintLanguageNr = GetParam();
        applyQtTranslations(s.gintLanguageNr);
        // The host is a member of this fixture and only its address is handed over, so TearDown
        // has to withdraw it before the fixture is destroyed.
        setUiHost(&ui);
        // One stored configuration, so the lists show dates, flags and texts.
        const QDateTime date(QDate(2024, 3, 14), QTime(9, 30, 15));
        // The placeholders are, in order, the key, Datum_2 and Datum_1. The key is composed from
        // model 1, the number and the same date, so it agrees with the other columns of the row.
        s.gconDB.run(
            QStringLiteral("INSERT INTO tblKonfigurationen (Konfig_ID, Indicator_ID, Name, Fabrik_Nr, "
                           "Datum_2, Datum_1, Bearbeiter, Vorgang, Bemerkungen, Platinen_ID, Firmware, "
                           "Schreibschutz, Freigabe, Original, ProgrammVersion, USER_ID, PC_ID) VALUES "
                           "(?, 1, 'Tolva', '123456', ?, ?, 'Anna Müller', 'Eichung', 'Waage 3', "
                           "'000777', 'V1.23', -1, 0, -1, '2.0.1', 'techniker', 'werkstatt-pc')"),
            KonfigId(1, QStringLiteral("123456"), date), date, date);
        // The working copy is given the number and date of the row just stored, so that the
        // dialogs meet a configuration that exists.
        s.gstrFabrikNr = QStringLiteral("123456");
        s.gstrKonfigDatum = regionalDateText(date);
    }
    // The host goes first, while the fixture still owns it, and the installation last. Language 1
    // is put back whichever language was tested, so German does not carry over into the next test.
    void TearDown() override
    {
        setUiHost(nullptr);
        applyQtTranslations(1);
        installation.reset();
    }
    QString suffix() const { return GetParam() == 0 ? QStringLiteral("_de") : QStringLiteral("_en"); }

    // Shows the window, then checks and pictures it.
    void check(QWidget *window, const QString &name)
    {
        // The window must be shown and its events processed before it is measured, since layouts
        // and polishing settle only then. The findings use EXPECT, so one bad window does not keep
        // the following ones from being checked.
        window->show();
        QCoreApplication::processEvents();
        screenshot(window, name + suffix());
        const QStringList problems = clippedTexts(window);
        EXPECT_TRUE(problems.isEmpty()) << name.toStdString() << suffix().toStdString() << ":\n  "
                                        << problems.join(QStringLiteral("\n  ")).toStdString();
    }

    std::unique_ptr<test::Installation> installation;
    HeadlessUiHost ui;
};

// Each dialog lives in its own block, so it is destroyed before the next block changes the shared
// state. The dialogs take no arguments here; what they should show has to be in the state before
// they are constructed.
TEST_P(Layout, StoreDialogsShowTheirTextsWhole)
{
    {
        state().gbytReplication = 1; // the replicate question shown too
        frmKonfigurationSpeichern save;
        check(&save, QStringLiteral("save"));
        state().gbytReplication = 0;
    }
    {
        frmKonfigurationLaden load;
        check(&load, QStringLiteral("load"));
        // The date columns show the time.
        auto *grid = load.findChild<QTableView *>(QStringLiteral("grdKonfigurationen"));
        const QString date = grid->model()->index(0, ColDatum2).data().toString();
        // clippedTexts() does not look into table cells, so the column is measured by itself, with
        // the font of the grid and the text the model delivers.
        EXPECT_LE(grid->fontMetrics().horizontalAdvance(date), grid->columnWidth(ColDatum2))
            << date.toStdString();
    }
    const QString transfer = QDir(installation->dir.path()).filePath(QStringLiteral("Transfer_Surtavel.mdb"));
    QFile::copy(test::transferTemplatePath(), transfer);
    // QFile::copy takes over the permissions of its source, so a copy of a read-only template
    // would be read-only as well. Owner rights are set to make it writable.
    QFile::setPermissions(transfer, QFile::ReadOwner | QFile::WriteOwner);
    for (const int mode : {int(ExImExportFile), int(ExImImportFile)}) {
        state().gbytExImMode = mode;
        state().gstrExImFile = transfer;
        frmExportImport exchange;
        check(&exchange, mode == ExImExportFile ? QStringLiteral("export") : QStringLiteral("import"));
    }
    {
        frmKonfigBereich areas;
        check(&areas, QStringLiteral("area_chooser"));
    }
    {
        // The key is composed again from the text form of the date. It matches the stored row only
        // as long as that text can be read back to the same moment.
        state().gstrDupKonfigID =
            KonfigId(1, QStringLiteral("123456"), parseDateText(state().gstrKonfigDatum));
        frmKonExited duplicate;
        check(&duplicate, QStringLiteral("duplicate"));
    }
    {
        state().gblnInfoFromMenu = true;
        frmKonfigInfo features;
        check(&features, QStringLiteral("features"));
        state().gblnInfoFromMenu = false;
    }
    {
        frmRTFEditor editor;
        check(&editor, QStringLiteral("description_editor"));
    }
    {
        state().gstrOldDbPath = transfer;
        frmImportDB old;
        check(&old, QStringLiteral("old_database"));
    }
}

TEST_P(Layout, MainWindowAndItsDialogsShowTheirTextsWhole)
{
    {
        // The language is written to the settings as well here, so the stored choice and the one
        // in the shared state agree when the chooser opens.
        SettingsStore::setValue(key::Languages, QString::number(GetParam()));
        frmLoadIndicator chooser;
        check(&chooser, QStringLiteral("chooser"));
    }
    // Port 0 goes with a network address and any other number with serial parameters, so the
    // dialog is seen in both forms.
    for (const bool tcp : {false, true}) {
        SettingsStore::setValue(key::ComPort, tcp ? QStringLiteral("0") : QStringLiteral("1"));
        SettingsStore::setValue(key::ComSettings,
                                tcp ? QStringLiteral("192.168.001.020:10001") : QStringLiteral("9600,N,8,1"));
        // The second argument supplies a fixed list of ports, 1 and 2, so the dialog is filled
        // alike on every machine.
        frmComSettings settings(nullptr, [] { return std::vector<int>{1, 2}; });
        check(&settings, tcp ? QStringLiteral("connection_tcp") : QStringLiteral("connection_serial"));
    }
    {
        frmProtocol protocol;
        // The text view is none of the control kinds clippedTexts() measures, so how the tabs line
        // up and how the row of 59 dashes fits can be judged only from the picture.
        protocol.rtbProtocol->setPlainText(
            QStringLiteral("*** Uhr ***\nVorgang:\tKonfiguration-Lesen\nParameter:\t"
                           "Stunde\nWert:\t\t25\n") +
            QString(59, QLatin1Char('-')));
        check(&protocol, QStringLiteral("protocol"));
    }
    // The small windows as they open.
    const std::pair<const char *, std::function<std::unique_ptr<QWidget>()>> windows[] = {
        {"password", [] { return std::make_unique<frmPasswort>(); }},
        {"device_properties", [] { return std::make_unique<frmIndicatorFeatures>(); }},
        {"about", [] { return std::make_unique<frmAboutZerlo>(); }},
        {"warning", [] { return std::make_unique<frmWarnmeldung>(); }},
        {"options", [] { return std::make_unique<frmOptions>(); }},
        {"replication_manager", [] { return std::make_unique<frmReplikationsManager>(); }},
    };
    // The table holds factories instead of windows, so each window is constructed in its turn and
    // destroyed at the end of the pass, before the next one exists.
    for (const auto &[name, make] : windows) {
        const auto window = make();
        check(window.get(), QString::fromLatin1(name));
    }
    {
        // The pages have to be registered before buildTree(). The main window is not passed to
        // check(); it is only pictured, and its tree measured below.
        registerTextPages();
        registerWeighingRangePage();
        frmMainMDI window;
        window.setMessageHost(&ui);
        window.setWindowState(Qt::WindowNoState);
        window.resize(800, 500);
        window.buildTree();
        window.show();
        QCoreApplication::processEvents();
        screenshot(&window, QStringLiteral("main_window") + suffix());
        // A long node text is not cut off: the tree scrolls sideways.
        window.tvTreeView->expandAll();
        QCoreApplication::processEvents();
        int widest = 0;
        // The widest node is its text plus one indentation per ancestor. With an indentation of
        // 20, a text of 100 pixels two levels down needs 140. Icons are not counted, so this is a
        // lower bound for the column.
        for (QTreeWidgetItemIterator it(window.tvTreeView); *it; ++it) {
            int depth = 0;
            for (QTreeWidgetItem *p = (*it)->parent(); p; p = p->parent())
                ++depth;
            widest = qMax(widest, window.tvTreeView->fontMetrics().horizontalAdvance((*it)->text(0)) +
                                      window.tvTreeView->indentation() * depth);
        }
        EXPECT_GE(window.tvTreeView->header()->sectionSize(0), widest);
        screenshot(&window, QStringLiteral("main_window_tree") + suffix());
        // The model box's list with its highlighted entry.
        window.cboIndicator->showPopup();
        QCoreApplication::processEvents();
        if (QWidget *popup = window.cboIndicator->view()->window(); popup && popup->isVisible())
            screenshot(popup, QStringLiteral("model_list") + suffix());
        window.cboIndicator->hidePopup();
    }
}

TEST_P(Layout, MessageBoxesShowProtocolBlocksAndChoicesWhole)
{
    // Each box is pictured while it is up, then answered with Escape.
    const auto pictured = [this](const QString &name, const std::function<void()> &show) {
        // Queued before show() is called, because show() does not return while the box is up. The
        // timer then fires inside the box's own event loop, and the Escape key at the end lets
        // show() return.
        QTimer::singleShot(0, [this, name] {
            if (QWidget *box = QApplication::activeModalWidget()) {
                screenshot(box, name + suffix());
                const QStringList problems = clippedTexts(box);
                EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
                QTest::keyClick(box, Qt::Key_Escape);
            }
        });
        show();
    };
    pictured(QStringLiteral("message_protocol"), [] {
        showMessageBox(
            nullptr,
            QStringLiteral("Vorgang: \t\tPasswort-Abfrage\r\nParameter: \tPasswort\r\nWert: \t\t0\r\n"
                           "Beschreibung:\tUngültiges Passwort.\r\n\t\tBitte versuchen Sie es noch einmal!"),
            MsgButtons::Ok, MsgIcon::None, QStringLiteral("Anmeldung"));
    });
    pictured(QStringLiteral("message_damaged_database"), [] {
        MessageBoxUiHost host;
        setUiHost(&host);
        // The file chooser is replaced for this call so that no dialog waits for a user, and reset
        // afterwards because the setting outlives the lambda.
        setDatabaseFileChooser([] { return QString(); });
        const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("Surtavel_layout_check.mdb"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        // 4096 equal bytes carry no database header, so the file exists and can be read but cannot
        // be opened as a database. Its path must be in the settings before InitApplication() is
        // called again.
        f.write(QByteArray(4096, 'x'));
        f.close();
        SettingsStore::setValue(key::DB_Path, path);
        InitApplication();
        setDatabaseFileChooser({});
        QFile::remove(path);
    });
}

// The names become the last part of the test name, as in
// Languages/Layout.StoreDialogsShowTheirTextsWhole/German, so one language can be picked with a
// filter. They have to be unique.
INSTANTIATE_TEST_SUITE_P(Languages, Layout, ::testing::Values(0, 1),
                         [](const auto &info) { return info.param == 0 ? "German" : "English"; });

} // namespace
