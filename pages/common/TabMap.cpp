/*
 * Links a tab bar to a stack of pictures through m_tabPictures, which holds a stack index for each
 * tab index. A tab change goes through onTabChanged and pictureOfTab to showPicture, which moves
 * the stack and emits pictureShown. Tab and list positions agree only while tabs are appended
 * through addTab.
 */
#include "pages/common/TabMap.h"

#include <QStackedWidget>
#include <QTabBar>
#include <QVariant>

namespace sv {

TabMap::TabMap(QTabBar *bar, QStackedWidget *stack, QObject *parent)
    : QObject(parent), m_bar(bar), m_stack(stack)
{
    connect(m_bar, &QTabBar::currentChanged, this, &TabMap::onTabChanged);
}

QWidget *TabMap::addPicture()
{
    auto *pic = new QWidget;
    pic->setObjectName(QStringLiteral("picBereich_%1").arg(m_stack->count()));
    m_stack->addWidget(pic);
    return pic;
}

std::vector<QWidget *> TabMap::addPictures(int count)
{
    std::vector<QWidget *> pictures;
    for (int i = 0; i < count; ++i)
        pictures.push_back(addPicture());
    return pictures;
}

QWidget *TabMap::picture(int index) const
{
    return m_stack->widget(index);
}

int TabMap::pictureCount() const
{
    return m_stack->count();
}

int TabMap::addTab(int textId, int picture)
{
    const int tab = m_bar->addTab(QString::number(textId));
    m_tabPictures.push_back(picture);
    // ApplyLanguage sets the captions from these numbers.
    QVariantList ids = m_bar->property("textIds").toList();
    ids << textId;
    m_bar->setProperty("textIds", ids);
    // The bar selects its first tab inside QTabBar::addTab, before m_tabPictures has the entry, so
    // that change found picture -1 and was ignored; the call is repeated now.
    if (m_bar->count() == 1)
        onTabChanged(0);
    return tab;
}

int TabMap::pictureOfTab(int tab) const
{
    return tab >= 0 && size_t(tab) < m_tabPictures.size() ? m_tabPictures[size_t(tab)] : -1;
}

int TabMap::tabOfPicture(int picture) const
{
    for (size_t i = 0; i < m_tabPictures.size(); ++i)
        if (m_tabPictures[i] == picture)
            return int(i);
    return -1;
}

bool TabMap::selectPicture(int picture)
{
    const int tab = tabOfPicture(picture);
    if (tab < 0)
        return false;
    if (m_bar->currentIndex() != tab) {
        m_bar->setCurrentIndex(tab);
        // The new tab shows before the exchange that follows; a bar that did not change is left
        // alone (every step of a transfer selects its picture).
        m_bar->repaint();
    } else {
        // The tab can be current while showPicture has put a picture without a tab in front, so
        // the stack is moved directly.
        showPicture(picture);
    }
    return true;
}

void TabMap::showPicture(int picture)
{
    if (picture < 0 || picture >= m_stack->count())
        return;
    // Switching between two tabs over one picture emits no pictureShown.
    if (m_stack->currentIndex() != picture) {
        m_stack->setCurrentIndex(picture);
        emit pictureShown(picture);
    }
}

int TabMap::currentPicture() const
{
    return m_stack->currentIndex();
}

void TabMap::onTabChanged(int tab)
{
    showPicture(pictureOfTab(tab));
}

} // namespace sv
