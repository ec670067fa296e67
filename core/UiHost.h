// What the core needs of the window around it: the progress bar, the status panel, message boxes and
// the mouse pointer. The main window implements it; tests and headless use get HeadlessUiHost.
#pragma once

#include <QString>
#include <QStringList>

namespace sv {

enum class MsgIcon { None, Information, Warning, Critical, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry };

class UiHost {
public:
    virtual ~UiHost() = default;

    virtual void setProgressRange(int minimum, int maximum) = 0;
    virtual void setProgressValue(int value) = 0;
    virtual int progressValue() const = 0;
    virtual int progressMaximum() const = 0;
    virtual void setProgressVisible(bool visible) = 0;

    // The status bar's panel "Status".
    virtual void setStatusText(const QString &text) = 0;
    virtual QString statusText() const = 0;

    virtual MsgAnswer messageBox(const QString &text, MsgButtons buttons = MsgButtons::Ok,
                                 MsgIcon icon = MsgIcon::None, const QString &title = QString()) = 0;
    virtual void setBusyCursor(bool busy) = 0;
    // The main window's caption ("Zerlo-Surtavel  [ID-... vom ...]").
    virtual void setMainCaption(const QString &caption) = 0;
    virtual QString mainCaption() const = 0;
};

// Remembers what a window would have shown; message boxes get a scripted answer.
class HeadlessUiHost : public UiHost {
public:
    void setProgressRange(int minimum, int maximum) override
    {
        m_min = minimum;
        m_max = maximum;
    }
    void setProgressValue(int value) override { m_value = value; }
    int progressValue() const override { return m_value; }
    int progressMaximum() const override { return m_max; }
    void setProgressVisible(bool visible) override { m_progressVisible = visible; }
    void setStatusText(const QString &text) override { m_status = text; }
    QString statusText() const override { return m_status; }
    MsgAnswer messageBox(const QString &text, MsgButtons buttons, MsgIcon, const QString &title) override
    {
        messages << (title.isEmpty() ? text : title + QStringLiteral(": ") + text);
        if (!answers.isEmpty())
            return answers.takeFirst();
        if (buttons == MsgButtons::RetryCancel)
            return MsgAnswer::Retry;
        return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel ? MsgAnswer::Yes
                                                                                  : MsgAnswer::Ok;
    }
    void setBusyCursor(bool busy) override { busyCursor = busy; }
    void setMainCaption(const QString &caption) override { m_caption = caption; }
    QString mainCaption() const override { return m_caption; }

    QStringList messages;
    QList<MsgAnswer> answers;
    bool busyCursor = false;
    bool progressVisible() const { return m_progressVisible; }

private:
    int m_min = 0, m_max = 100, m_value = 0;
    bool m_progressVisible = false;
    QString m_status;
    QString m_caption;
};

// The host in use; never null (a HeadlessUiHost until a window installs itself).
UiHost &uiHost();
void setUiHost(UiHost *host);

} // namespace sv
