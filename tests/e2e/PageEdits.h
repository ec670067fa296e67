// What the end-to-end scenario changes on each page: a control a technician edits, the value typed
// or chosen, and what the indicator must hold after write-all. Each area adds its own in a file
// edits_<area>.cpp beside this one.
#pragma once

#include <QString>

#include <functional>

#include <initializer_list>
#include <vector>

class QWidget;

namespace sv::test {

struct PageEdit {
    QString form;      // the page ("frmWBEinstellungen")
    QString control;   // a text box or editor (typed), a list (item data chosen) or a check box ("1"/"0")
    QString value;     // what the technician types or chooses
    QString addressId; // the parameter the write-all sends it to
    QString sent;      // what the simulator holds afterwards
    std::vector<int> models; // empty: every model that shows the page
    // What the technician does on the page first (a button that makes the control editable).
    std::function<void(QWidget *page)> prepare;
};

std::vector<PageEdit> &pageEdits();

struct AddPageEdits {
    AddPageEdits(std::initializer_list<PageEdit> edits);
};

} // namespace sv::test
