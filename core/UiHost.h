// What the core needs of the window around it: the progress bar, the status panel, message boxes and
// the mouse pointer. The main window implements it; tests and headless use get HeadlessUiHost.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace sv {

enum class MsgIcon { None, Information, Warning, Critical, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

// The button that Enter presses: the one asked for when the box has it, otherwise the first button
// (OK or Yes), as a box without a named default has always had it.
MsgAnswer defaultAnswer(MsgButtons buttons, std::optional<MsgAnswer> defaultButton);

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

    // A question that could delete or overwrite names its default button (No), so one Enter never
    // does either; without one the first button is the default.
    virtual MsgAnswer messageBox(const QString &text, MsgButtons buttons = MsgButtons::Ok,
                                 MsgIcon icon = MsgIcon::None, const QString &title = QString(),
                                 std::optional<MsgAnswer> defaultButton = std::nullopt) = 0;
    // A choice between buttons that say what they do. Returns the index of the button chosen: the
    // default one on Enter, -1 when the box was closed without a choice.
    virtual int choiceBox(const QString &text, const QStringList &buttons, int defaultIndex,
                          MsgIcon icon = MsgIcon::Warning, const QString &title = QString()) = 0;
    virtual void setBusyCursor(bool busy) = 0;
    // The main window's caption ("Zerlo-Surtavel  [ID-... vom ...]").
    virtual void setMainCaption(const QString &caption) = 0;
    virtual QString mainCaption() const = 0;
};

// Remembers what a window would have shown. A message box takes the next scripted answer, or else
// its default button: what one Enter would have done.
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
    MsgAnswer messageBox(const QString &text, MsgButtons buttons, MsgIcon, const QString &title,
                         std::optional<MsgAnswer> defaultButton) override
    {
        messages << (title.isEmpty() ? text : title + QStringLiteral(": ") + text);
        defaults << defaultAnswer(buttons, defaultButton);
        if (!answers.isEmpty())
            return answers.takeFirst();
        return defaults.last();
    }
    int choiceBox(const QString &text, const QStringList &buttons, int defaultIndex, MsgIcon,
                  const QString &title) override
    {
        messages << (title.isEmpty() ? text : title + QStringLiteral(": ") + text);
        choiceButtons << buttons;
        return choices.isEmpty() ? defaultIndex : choices.takeFirst();
    }
    void setBusyCursor(bool busy) override { busyCursor = busy; }
    void setMainCaption(const QString &caption) override { m_caption = caption; }
    QString mainCaption() const override { return m_caption; }

    QStringList messages;
    // The default button of every box shown, in order.
    QList<MsgAnswer> defaults;
    QList<MsgAnswer> answers;
    // Choice boxes: the buttons each offered, and the scripted indexes chosen.
    QList<QStringList> choiceButtons;
    QList<int> choices;
    bool busyCursor = false;
    bool progressVisible() const { return m_progressVisible; }

private:
    int m_min = 0, m_max = 100, m_value = 0;
    bool m_progressVisible = false;
    QString m_status;
    QString m_caption;
};

// The program's error box: the error number, a line break and the description (OK, no icon).
void showErrorBox(int number, const QString &description, const QString &title = QString());

// The host in use; never null (a HeadlessUiHost until a window installs itself).
UiHost &uiHost();
void setUiHost(UiHost *host);

} // namespace sv
