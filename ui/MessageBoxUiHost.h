// A window host for the time before the main window exists (and for small tools): message boxes
// are real QMessageBoxes and the busy cursor is the application's override cursor; progress, status
// and caption are only remembered. The main window installs its own host when it is up.
#pragma once

#include "core/UiHost.h"

class QWidget;

namespace sv {

// A real message box in the program's style: CR LF texts, icon, buttons and the default button (the
// one Enter presses) as the core asks. A text with tab-aligned lines (a protocol block) is shown in
// the fixed-pitch font, so its columns line up.
MsgAnswer showMessageBox(QWidget *parent, const QString &text, MsgButtons buttons, MsgIcon icon,
                         const QString &title, std::optional<MsgAnswer> defaultButton = std::nullopt);

// A real box whose buttons carry texts of their own; the last button is the one Esc presses.
int showChoiceBox(QWidget *parent, const QString &text, const QStringList &buttons, int defaultIndex,
                  MsgIcon icon, const QString &title);

class MessageBoxUiHost : public UiHost {
public:
    void setProgressRange(int minimum, int maximum) override;
    void setProgressValue(int value) override { m_value = value; }
    int progressValue() const override { return m_value; }
    int progressMaximum() const override { return m_max; }
    void setProgressVisible(bool) override {}
    void setStatusText(const QString &text) override { m_status = text; }
    QString statusText() const override { return m_status; }
    MsgAnswer messageBox(const QString &text, MsgButtons buttons, MsgIcon icon, const QString &title,
                         std::optional<MsgAnswer> defaultButton) override;
    int choiceBox(const QString &text, const QStringList &buttons, int defaultIndex, MsgIcon icon,
                  const QString &title) override;
    void setBusyCursor(bool busy) override;
    void setMainCaption(const QString &caption) override { m_caption = caption; }
    QString mainCaption() const override { return m_caption; }

private:
    int m_min = 0, m_max = 100, m_value = 0;
    bool m_busy = false;
    QString m_status;
    QString m_caption;
};

} // namespace sv
