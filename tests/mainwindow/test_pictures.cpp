// The pictures drawn in code may be drawn ahead on a worker thread while the interface starts: what the
// worker draws must be exactly what the interface thread would have drawn, at the screen's measure.
#include "core/ConfigDatabase.h"
#include "mainwindow/Pictures.h"
#include "mainwindow/TextPages.h"
#include "mainwindow/frmLoadIndicator.h"

#include <gtest/gtest.h>

#include <future>

using namespace sv;

namespace {

struct PictureCase {
    QSize size;
    const char *title;
    const char *subtitle;
};

const PictureCase kCases[] = {
    {frmLoadIndicator::pictureSize(), "Surtavel", "Zerlo"}, // the chooser's start picture
    {TextPage::pictureSize(), "Meridal", "Zerlo"},          // a model picture of the start page
    {QSize(40, 40), "S", ""},                               // the about box's mark: a title alone
    {QSize(60, 30), "A title far too long for its picture", "Zerlo"},
};

QImage drawnOnAWorker(const QSize &size, const QString &title, const QString &subtitle, int dpi)
{
    return std::async(std::launch::async, [&] { return drawnImage(size, title, subtitle, dpi); }).get();
}

} // namespace

TEST(Pictures, AWorkerDrawsWhatTheInterfaceThreadDraws)
{
    for (const PictureCase &c : kCases) {
        const QString title = QString::fromLatin1(c.title);
        const QString subtitle = QString::fromLatin1(c.subtitle);
        const QImage here = drawnPicture(c.size, title, subtitle).toImage();
        const QImage there = drawnOnAWorker(c.size, title, subtitle, pictureDpi());
        EXPECT_EQ(there.size(), c.size) << c.title;
        EXPECT_TRUE(here == there) << c.title;
    }
}

TEST(Pictures, TheLetteringFollowsTheScreensMeasure)
{
    // Points become pixels by the dots per inch given: a worker cannot ask the screen, so the
    // interface thread's figure must reach the drawing.
    const QSize size = frmLoadIndicator::pictureSize();
    const QImage screen = drawnImage(size, QStringLiteral("Surtavel"), QStringLiteral("Zerlo"), pictureDpi());
    const QImage larger =
        drawnImage(size, QStringLiteral("Surtavel"), QStringLiteral("Zerlo"), pictureDpi() * 3 / 2);
    EXPECT_FALSE(screen == larger);
    EXPECT_TRUE(screen == drawnPicture(size, QStringLiteral("Surtavel"), QStringLiteral("Zerlo")).toImage());
}

TEST(Pictures, ModelPicturesDrawnAheadAreTheOnesThePagesShow)
{
    const int dpi = pictureDpi();
    for (int model = 1; model <= 4; ++model) {
        const QImage ahead = std::async(std::launch::async, [&] {
                                 return modelImage(model, TextPage::pictureSize(), dpi);
                             }).get();
        EXPECT_TRUE(modelPicture(model, TextPage::pictureSize()).toImage() == ahead) << model;
        EXPECT_TRUE(ahead ==
                    drawnImage(TextPage::pictureSize(), modelName(model), QStringLiteral("Zerlo"), dpi))
            << model;
    }
}
