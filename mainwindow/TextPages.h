// The start page and the three group pages: they show the chosen model's name and picture, the group
// pages also the description of their tree node. They take part in the page contract so that the main
// window can treat every page alike, but they have no area: read, write and load only repaint, and
// they never hold input that must not be left.
#pragma once

#include "pages/common/AreaPage.h"

#include <QSize>

#include <array>

class QLabel;

namespace sv {

class TextPage : public AreaPage {
    Q_OBJECT
public:
    // The size of the model pictures.
    static QSize pictureSize();

    void KonfigRead() override;
    void KonfigWrite() override;
    void LoadKonfig(int mode) override;
    bool All_Validate() override { return false; }

    // What the page does when it comes to the front (its window becomes the active page window).
    virtual void Form_Activate() = 0;

    // The model labels lblT1V, lblM1R, lblQ7N, lblS1V and the pictures Image1..Image4, by model - 1.
    std::array<QLabel *, 4> modelLabels{};
    std::array<QLabel *, 4> modelImages{};

protected:
    // sizeTwips: the page as designed; withDescription: the group pages' description box.
    TextPage(const QString &form, QSize sizeTwips, bool withDescription);

    // Shows the label and picture of the chosen model only; runs after the texts are applied.
    void preparePage() override;
    bool event(QEvent *event) override;

private:
    void watchWindow();
    QObject *m_watchedWindow = nullptr;
};

// The start page; it blanks the title when it comes to the front.
class frmStart : public TextPage {
    Q_OBJECT
public:
    frmStart();
    void Form_Activate() override;
};

// A group page: brought to the front, it selects its tree node and shows the node's text as title.
class GroupPage : public TextPage {
    Q_OBJECT
public:
    void Form_Activate() override;

protected:
    using TextPage::TextPage;
};

class frmGeraeteKonfig : public GroupPage {
    Q_OBJECT
public:
    frmGeraeteKonfig();
};

class frmJustage : public GroupPage {
    Q_OBJECT
public:
    frmJustage();
};

class frmAblaufe : public GroupPage {
    Q_OBJECT
public:
    frmAblaufe();
};

// Makes the four pages known to the tree build by their form names.
void registerTextPages();

} // namespace sv
