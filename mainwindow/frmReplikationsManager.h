// The replication manager of the hidden menu item: a window with its layout and no behaviour; it closes
// through its close box only.
#pragma once

#include <QDialog>

namespace sv {

class frmReplikationsManager : public QDialog {
    Q_OBJECT
public:
    explicit frmReplikationsManager(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

void showReplikationsManager(QWidget *owner);

} // namespace sv
