// The tabs of a page over its pictures (picBereich_0, picBereich_1 ...): a tab shows one picture, a
// model may lack a tab, several tabs may show one picture (the page tells them apart by the current
// tab), and a picture may have no tab at all (shown by the page itself). Pictures exist on every
// model, so loads and reads can fill the controls of a tab the model does not show.
#pragma once

#include <QObject>

#include <vector>

class QStackedWidget;
class QTabBar;
class QWidget;

namespace sv {

class TabMap : public QObject {
    Q_OBJECT
public:
    TabMap(QTabBar *bar, QStackedWidget *stack, QObject *parent = nullptr);

    // The next picture, picBereich_<n>.
    QWidget *addPicture();
    // The next count pictures, in order.
    std::vector<QWidget *> addPictures(int count);
    QWidget *picture(int index) const;
    int pictureCount() const;
    // A tab with the caption of text textId that shows the picture; returns the tab's index.
    int addTab(int textId, int picture);

    // The picture of each tab, in tab order (mvarTabPicture).
    const std::vector<int> &tabPictures() const { return m_tabPictures; }
    int pictureOfTab(int tab) const;
    // The first tab showing the picture; -1 when the model has none.
    int tabOfPicture(int picture) const;
    // Brings the picture's tab to the front (and repaints); false when no tab shows it.
    bool selectPicture(int picture);
    // Shows a picture that has no tab; the tab bar keeps its selection.
    void showPicture(int picture);
    int currentPicture() const;

signals:
    // The picture in front changed (a tab click, a transfer or showPicture).
    void pictureShown(int picture);

private:
    void onTabChanged(int tab);

    QTabBar *m_bar;
    QStackedWidget *m_stack;
    std::vector<int> m_tabPictures;
};

} // namespace sv
