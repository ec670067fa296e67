// The program's own run, as main() starts it, driven through the chooser's real buttons: the fonts and
// pictures made on workers while the interface starts are the ones the windows show.
#include "core/SettingsStore.h"
#include "core/SharedState.h"
#include "core/StartUp.h"
#include "mainwindow/Pictures.h"
#include "mainwindow/ProgramRun.h"
#include "mainwindow/TextPages.h"
#include "mainwindow/frmLoadIndicator.h"
#include "mainwindow/frmMainMDI.h"
#include "tests/TestSupport.h"
#include "ui/FixedPitchFont.h"
#include "ui/FontConfiguration.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace sv;

namespace {

// Ends the application's event loop from its next pass; asked before the loop runs, a quit would be
// lost, so the timer asks on every pass.
void quitOnceRunning(QObject *owner)
{
    // A child of the owner, so the timer goes when the window does.
    auto *timer = new QTimer(owner);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, qApp, &QCoreApplication::quit);
    timer->start();
}

} // namespace

TEST(ProgramRun, ShowsTheFontsAndPicturesMadeAheadOnWorkers)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    resetSharedState();
    // Settings, drive and program folder all lie under the temporary directory, so the run finds a
    // fresh set-up and leaves the user's own alone.
    SettingsStore::setLocation(tmp.filePath(QStringLiteral("settings")));
    const QString drive = tmp.filePath(QStringLiteral("drive"));
    QDir().mkpath(drive);
    qputenv("SYSTEMDRIVE", drive.toUtf8());
    const QString program = tmp.filePath(QStringLiteral("program"));
    QDir().mkpath(program + QStringLiteral("/Resources"));
    ASSERT_TRUE(QFile::copy(test::templatePath(), program + QStringLiteral("/Resources/Surtavel.mdb")));
    setProgramFolder(program);

    beginReadingFontConfiguration(); // as main() does
    // Taken once on the interface thread; the expected pictures below are drawn with the same
    // figure.
    const int dpi = pictureDpi();
    // Both stay null if a label is not found, and a null image does not equal a drawn one.
    QImage chooserPicture, modelPictureShown;
    bool protocolFontIsFixed = false;
    int toolbarIcons = 0;
    ProgramRunHooks hooks;
    frmLoadIndicator *chooser = nullptr;
    hooks.chooserReady = [&chooser](frmLoadIndicator &c) {
        chooser = &c;
        // Deferred to the next pass of the event loop, so the clicks come after this hook has
        // returned. With the chooser as context, the call is dropped should the chooser be gone by
        // then.
        QTimer::singleShot(0, &c, [&c] {
            c.findChild<QRadioButton *>(QStringLiteral("Option1_1"))->click(); // Meridal
            c.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        });
    };
    // What the windows show is copied into locals here, while they are still up; the checks come
    // after the run, when they may no longer exist.
    hooks.mainWindowShown = [&](frmMainMDI &window) {
        if (chooser)
            chooserPicture = chooser->findChild<QLabel *>(QStringLiteral("Picture1"))->pixmap().toImage();
        if (const auto *image = window.findChild<QLabel *>(QStringLiteral("Image2")))
            modelPictureShown = image->pixmap().toImage();
        if (const auto *protocol = window.findChild<QTextEdit *>(QStringLiteral("rtbProtokoll")))
            protocolFontIsFixed = protocol->font().family() == fixedPitchFont().family();
        // Separators are actions too but carry no icon, so they add nothing to the count.
        for (QAction *action : window.findChild<QToolBar *>(QStringLiteral("tbToolbar"))->actions())
            toolbarIcons += action->icon().isNull() ? 0 : 1;
        // Asked for last, once everything has been read.
        quitOnceRunning(&window);
    };
    // Returns only when the event loop ends; 0 is the exit code of a plain quit.
    EXPECT_EQ(runProgram(hooks), 0);

    // Drawn afresh on this thread and compared pixel by pixel with what the chooser showed.
    EXPECT_TRUE(chooserPicture == drawnImage(frmLoadIndicator::pictureSize(), QStringLiteral("Surtavel"),
                                             QStringLiteral("Zerlo"), dpi));
    EXPECT_TRUE(modelPictureShown ==
                drawnImage(TextPage::pictureSize(), QStringLiteral("Meridal"), QStringLiteral("Zerlo"), dpi));
    EXPECT_TRUE(protocolFontIsFixed);
    EXPECT_EQ(toolbarIcons, int(frmMainMDI::toolbarIcons().size()));

    // State, program folder and environment belong to the whole process; later tests must not be
    // left pointing into a directory that is deleted with tmp.
    resetSharedState();
    setProgramFolder(QString());
    qunsetenv("SYSTEMDRIVE");
}
