// The key lock page: the value codec as a table, the panels with a box on every lockable key, and
// the page against the simulator of every model with a key lock over both lines.
#include "pages/common/TabMap.h"
#include "pages/housekeeping/KeyLockCodec.h"
#include "pages/housekeeping/KeyPanels.h"
#include "pages/housekeeping/frmTastenSperre.h"
#include "tests/pages/AreaPageFixture.h"

#include <QCheckBox>
#include <QGlyphRun>
#include <QImage>
#include <QRawFont>
#include <QStackedWidget>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace sv;

TEST(KeyLockCodec, ComposesOnlyTheBitsTheModelHasKeysFor)
{
    const struct {
        int model, checked1, checked2;
        const char *value;
    } cases[] =
        {
            {1, 0, 0, "000000"},  {1, 255, 255, "109000"}, // Tolva: no second byte, five keys
            {1, 9, 0, "009000"},  {1, 2 | 16 | 128, 0, "000000"}, {2, 255, 255, "255066"},
            {2, 0, 2, "000002"},  {2, 18, 64, "018064"},          {4, 255, 255, "237066"},
            {4, 2, 0, "000000"},  // no digit block on the Sarvent
            {3, 255, 255, "000"}, // no map: three zeros
        };
    for (const auto &c : cases)
        EXPECT_EQ(keylock::compose(c.model, c.checked1, c.checked2), QLatin1String(c.value))
            << c.model << " " << c.checked1 << " " << c.checked2;
}

TEST(KeyLockCodec, ReadsTheFirstAndLastThreeCharacters)
{
    const struct {
        QVariant value;
        bool read;
        int byte1, byte2;
    } cases[] = {
        {QStringLiteral("255066"), true, 255, 66},
        {QStringLiteral("009000"), true, 9, 0},
        {QStringLiteral("1234567"), true, 123, 567 & 0xFF}, // the middle is ignored; bits 0-7 only
        {QStringLiteral("00900"), false, 0, 0},             // five characters show nothing
        {QStringLiteral("abc000"), false, 0, 0},
        {QStringLiteral("000x00"), false, 0, 0},
        {QVariant(), false, 0, 0},
    };
    for (const auto &c : cases) {
        const auto bytes = keylock::parse(c.value);
        ASSERT_EQ(bytes.has_value(), c.read) << c.value.toString().toStdString();
        if (c.read) {
            EXPECT_EQ(bytes->byte1, c.byte1);
            EXPECT_EQ(bytes->byte2, c.byte2);
        }
    }
}

TEST(KeyLockPanels, EveryKeyBitHasAKeyOnItsPanelAndNoOtherBitHasOne)
{
    for (int model : {1, 2, 4}) {
        const auto bits = keylock::keyBitsOf(model);
        const keylock::Panel &panel = keylock::panelOf(model);
        for (int byte = 1; byte <= 2; ++byte)
            for (int bit = 0; bit < 8; ++bit) {
                const bool locks = ((byte == 1 ? bits->byte1 : bits->byte2) >> bit) & 1;
                const keylock::PanelKey *key = panel.keyOf(byte, bit);
                EXPECT_EQ(key != nullptr, locks) << model << " byte " << byte << " bit " << bit;
                if (key) {
                    EXPECT_TRUE(QRect(QPoint(), panel.size).contains(key->rect)) << model;
                }
            }
    }
}

// A symbol drawn as a missing-glyph box tells the technician nothing: every key's symbol has its
// glyphs in the drawing's font or in a font the text falls back to, and the paper roll, which the
// usual desktop fonts lack, is a picture drawn on its key.
TEST(KeyLockPanels, EverySymbolIsDrawnWithGlyphsAFontHasAndThePaperRollAsAPicture)
{
    for (int model : {1, 2, 4}) {
        const keylock::Panel &panel = keylock::panelOf(model);
        keylock::PanelDrawing drawing(panel);
        for (const keylock::PanelKey &key : panel.keys) {
            if (key.symbol.isEmpty())
                continue;
            QFont font = drawing.font();
            font.setPixelSize(keylock::PanelDrawing::symbolPixelSize(key));
            QTextLayout layout(key.symbol, font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            for (const QGlyphRun &run : layout.glyphRuns())
                for (const quint32 glyph : run.glyphIndexes())
                    EXPECT_NE(glyph, 0u) << model << " " << key.symbol.toStdString() << " in "
                                         << run.rawFont().familyName().toStdString();
        }

        const keylock::PanelKey *paperRoll = panel.keyOf(1, 0);
        ASSERT_NE(paperRoll, nullptr);
        EXPECT_EQ(paperRoll->picture, keylock::PanelKey::Picture::PaperRoll);
        // Drawn: inside the white key, well clear of its rim, there is black.
        const QImage image = drawing.grab().toImage();
        const QRect inner =
            paperRoll->rect.adjusted(paperRoll->rect.width() / 4, paperRoll->rect.height() / 4,
                                     -paperRoll->rect.width() / 4, -paperRoll->rect.height() / 4);
        int dark = 0;
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            for (int x = inner.left(); x <= inner.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
        EXPECT_GT(dark, inner.width()) << model;
    }
}

namespace {

const char *const kByte1[] = {"", "chkByt1T", "chkBitM", "chkByt1T", "chkByte1S"};
const char *const kByte2[] = {"", nullptr, "chkBit1M", nullptr, "chkByte2S"};

class KeyLock : public ::testing::TestWithParam<test::ModelLine>,
                public test::AreaPageFixture<frmTastenSperre> {
protected:
    void SetUp() override { setUpPage(model(), std::get<1>(GetParam())); }
    void TearDown() override { tearDownPage(); }
    int model() const { return std::get<0>(GetParam()); }
    QCheckBox *box(int byte, int bit) const
    {
        const char *array = byte == 1 ? kByte1[model()] : kByte2[model()];
        return array
                   ? page->findChild<QCheckBox *>(QStringLiteral("%1_%2").arg(QLatin1String(array)).arg(bit))
                   : nullptr;
    }
};

} // namespace

TEST_P(KeyLock, ReadSetsTheBoxesAndWriteSendsWhatTheyShow)
{
    sim->setValue(QStringLiteral("135"), QStringLiteral("255066"));
    page->KonfigRead();
    EXPECT_EQ(sim->framesIn(), QStringList{test::readFrame("135")});
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    EXPECT_EQ(column(5).toString(), QStringLiteral("255066"));
    // Every member takes its bit, the hidden ones too.
    for (int bit = 0; bit < 8; ++bit)
        EXPECT_TRUE(box(1, bit)->isChecked()) << bit;
    if (box(2, 0)) {
        for (int bit = 0; bit < 8; ++bit)
            EXPECT_EQ(box(2, bit)->isChecked(), bit == 1 || bit == 6) << bit;
    }
    const QString expected = model() == 1   ? QStringLiteral("109000")
                             : model() == 2 ? QStringLiteral("255066")
                                            : QStringLiteral("237066");

    sim->clearLog();
    page->KonfigWrite();
    EXPECT_EQ(sim->framesIn(), test::writeFrames("135", expected) << QStringLiteral("<KB06>"));
    EXPECT_EQ(column(5).toString(), expected);
    EXPECT_PROGRESS_MAXIMUM(host, 3);

    // A click on a visible box is an edit and renews the value at once.
    state().gblnOriginal = true;
    box(1, 0)->click();
    EXPECT_FALSE(state().gblnOriginal);
    const QString withoutPaperRoll =
        QStringLiteral("%1").arg(expected.left(3).toInt() - 1, 3, 10, QLatin1Char('0')) + expected.mid(3);
    EXPECT_EQ(column(5).toString(), withoutPaperRoll);
}

// Mended: after a failed or withdrawn read, or a load of a configuration without the value, every box
// was cleared and black, the picture of "nothing locked"; one click composed a value from them and the
// write unlocked every key the page never knew. Now every box is grey, a click is taken back with a
// message, and the write sends nothing: the indicator keeps its keys locked.
TEST_P(KeyLock, AnUnknownValueShowsGreyTakesNoClickAndIsNotWritten)
{
    sim->setValue(QStringLiteral("135"), QStringLiteral("255066"));
    for (const char *way : {"refused", "withdrawn", "loaded Null"}) {
        SCOPED_TRACE(way);
        page->KonfigRead(); // known first
        ASSERT_FALSE(column(5).isNull());
        if (qstrcmp(way, "refused") == 0) {
            sim->addFault(sim::Fault(sim::Fault::Refuse, test::readFrame("135"), 0, {}, 1));
            page->KonfigRead();
        } else if (qstrcmp(way, "withdrawn") == 0) {
            // The answer comes again in the proof's exchange: the value is withdrawn.
            sim->config().turnaroundMs = 60;
            sim->addFault(sim::Fault(sim::Fault::Twice, test::readFrame("135"), 10, {}, 1));
            page->KonfigRead();
            sim->config().turnaroundMs = 0;
        } else {
            setRow(QStringLiteral("konTastenSperre = NULL"));
            page->LoadKonfig(LkWorkingCopy);
        }
        ASSERT_TRUE(column(5).isNull());
        EXPECT_FALSE(page->protocolText().isEmpty());
        for (int byte = 1; byte <= 2; ++byte)
            for (int bit = 0; bit < 8; ++bit) {
                if (QCheckBox *b = box(byte, bit)) {
                    EXPECT_EQ(b->checkState(), Qt::PartiallyChecked) << byte << " " << bit;
                }
            }
        host.messages.clear();
        box(1, 0)->click();
        EXPECT_EQ(box(1, 0)->checkState(), Qt::PartiallyChecked);
        EXPECT_TRUE(column(5).isNull());
        EXPECT_EQ(host.messages.filter(QStringLiteral("ist nicht bekannt")).size(), 1)
            << host.messages.join('\n').toStdString();
        sim->clearLog();
        page->KonfigWrite();
        EXPECT_TRUE(sim->framesIn().filter(QStringLiteral("<KS0135")).isEmpty())
            << sim->framesIn().join(' ').toStdString();
        EXPECT_EQ(sim->value(QStringLiteral("135")), QStringLiteral("255066"));
    }
}

TEST_P(KeyLock, TheModelsPanelIsShownWithABoxOnEveryLockableKey)
{
    auto *drawing = page->findChild<keylock::PanelDrawing *>(keylock::panelOf(model()).name);
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(page->tabs().pictureOfTab(0), model() == 1 ? 0 : (model() == 2 ? 1 : 2));
    for (int byte = 1; byte <= 2; ++byte)
        for (int bit = 0; bit < 8; ++bit) {
            QCheckBox *b = box(byte, bit);
            if (!b)
                continue;
            const keylock::PanelKey *key = drawing->panel().keyOf(byte, bit);
            EXPECT_EQ(b->isHidden(), key == nullptr) << byte << " " << bit;
            if (key) {
                EXPECT_EQ(b->parentWidget(), drawing);
                EXPECT_TRUE(QRect(b->pos(), b->sizeHint()).intersects(key->rect)) << byte << " " << bit;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Models, KeyLock,
                         ::testing::Combine(::testing::Values(1, 2, 4),
                                            ::testing::Values(test::Line::Tcp, test::Line::Pty)),
                         test::modelLineName);

namespace {

class KeyLockPage : public ::testing::Test, public test::AreaPageFixture<frmTastenSperre> {
protected:
    void TearDown() override { tearDownPage(); }
    QCheckBox *box(const char *name) const { return w<QCheckBox>(name); }
};

} // namespace

TEST_F(KeyLockPage, ShortOrUnreadableValuesSetNoBoxButTheArrayKeepsThem)
{
    setUpPage(1, test::Line::Tcp);
    for (const char *value : {"00900", "0a9000"}) {
        sim->setValue(QStringLiteral("135"), QLatin1String(value));
        page->KonfigRead();
        EXPECT_EQ(column(5).toString(), QLatin1String(value));
        // Grey: the keys of a value the boxes cannot take are not known, not "unlocked".
        EXPECT_EQ(box("chkByt1T_0")->checkState(), Qt::PartiallyChecked);
        EXPECT_EQ(box("chkByt1T_3")->checkState(), Qt::PartiallyChecked);
    }
    // Mended: a write then sent six zeros, unlocking every key. A click is refused, and the write
    // sends nothing for the value: the indicator keeps its own.
    box("chkByt1T_0")->click();
    EXPECT_EQ(box("chkByt1T_0")->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(column(5).toString(), QStringLiteral("0a9000"));
    sim->clearLog();
    page->KonfigWrite();
    EXPECT_TRUE(sim->framesIn().filter(QStringLiteral("<KS0135")).isEmpty())
        << sim->framesIn().join(' ').toStdString();
    EXPECT_EQ(sim->value(QStringLiteral("135")), QStringLiteral("0a9000"));

    setRow(QStringLiteral("konTastenSperre = '009000'"));
    page->LoadKonfig(LkWorkingCopy);
    EXPECT_TRUE(box("chkByt1T_0")->isChecked());
    EXPECT_TRUE(box("chkByt1T_3")->isChecked());
    EXPECT_FALSE(box("chkByt1T_2")->isChecked());
}

TEST_F(KeyLockPage, QuintorShowsTheTolvasPanelAndComposesThreeZeros)
{
    setUpPage(1, test::Line::Tcp);
    page.reset();
    state().gintIndicatorID = 3;
    createPage();
    EXPECT_EQ(page->tabs().pictureOfTab(0), 0);
    box("chkByt1T_0")->click();
    EXPECT_EQ(page->ComposeKeyLockValue(), QStringLiteral("000"));
    EXPECT_EQ(column(5).toString(), QStringLiteral("000"));
}
