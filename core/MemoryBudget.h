// The budget of the indicator's memory for print header and footer texts, variables and command
// blocks. Tolva, Meridal and Sarvent share one pool of 3000 bytes among the three areas; the Quintor
// has 250 bytes each for header and footer texts and 1800 for command blocks, and does not budget
// its variables. The header/footer and variables pages check before they write; the pages of all
// three areas ask for the free bytes while the user edits.
#pragma once

#include <QVariant>

#include <array>

namespace sv {

// What the budget needs of the command-block page (frmMakros): its editor txtMakroDaten, its list
// of block names lstMakroName and its button cmdNewMakro. The page registers itself while it
// exists.
class CommandBlockEditor {
public:
    virtual ~CommandBlockEditor() = default;
    // The page is the main window's active window; only then does the budget touch it.
    virtual bool isActiveWindow() const = 0;
    virtual int editorTextLength() const = 0;
    // The number of characters the editor may hold (never less than it holds now; 0 means none,
    // not "no limit").
    virtual void setEditorMaxLength(int length) = 0;
    virtual int blockNameCount() const = 0;
    virtual void setNewBlockEnabled(bool enabled) = 0;
};
// Not owned; pass nullptr when the page goes away.
void setCommandBlockEditor(CommandBlockEditor *editor);

// Kind 0: header and footer texts (Size1, Size2 = length and line count of the header image;
// Size3, Size4 those of the footer image). Kind 1: variables (Size1, Size2 = length and count of
// the variables image; Size3, Size4 = 0). Reads the sizes of the other areas from the indicator
// (an open link) and shows the box "Zu wenig Geräte-Speicher!" when the new data do not fit.
// True when they fit; False after that box or after an error box (the caller does not write).
bool CheckDeviceMemory(int Kind, const QVariant &Size1, const QVariant &Size2, const QVariant &Size3,
                       const QVariant &Size4);

// The free bytes after the calling page's new sizes, from the sizes each page reported last.
// Tolva, Meridal, Sarvent: kind 0 texts (header Size1/Size2, footer Size3/Size4), 1 variables
// (Size1/Size2), 2 command blocks (Size1/Size2). Quintor: kind 0 header (Size1/Size2), 1 footer
// (Size3/Size4), 2 command blocks (Size1/Size2). A size that is not a number becomes 0, in the
// caller's variable too. Limits the command-block editor when that page is the active window.
// Returns the free bytes, or Null when nothing was computed.
QVariant UpdateFreeMemory(int Kind, QVariant &Size1, QVariant &Size2, QVariant &Size3, QVariant &Size4);

// The sizes the pages reported last (gvarAreaMemory): 0 texts, 1 variables, 2 command blocks;
// Null counts as 0. Survives between calls; tests reset it.
std::array<QVariant, 3> &areaMemory();
void resetAreaMemory();

} // namespace sv
