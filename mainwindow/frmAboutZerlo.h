// The about box: program name and version and the maker's contact data; the web and mail addresses
// open through the desktop's handlers.
#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;

namespace sv {

class frmAboutZerlo : public QDialog {
    Q_OBJECT
public:
    explicit frmAboutZerlo(QWidget *parent = nullptr);

    // lblLabel1(0) .. lblLabel1(7): version, name, notice, address, two captions and two links.
    std::array<QLabel *, 8> lblLabel1{};
    QLabel *imgImage1 = nullptr;
    QLabel *imgImage2 = nullptr;
    QPushButton *cmdOK = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void lblLabel1_Click(int index);
};

// Opens the about box modally over the owner.
void showAboutBox(QWidget *owner);

} // namespace sv
