// The print texts page's editor: which entry the boxes show, the entry type options, storing an edit
// into the text table and its area's image, and the overview of every entry.
#include "core/Helpers.h"
#include "core/SharedState.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "core/images/PrintTextImage.h"
#include "core/link/Validation.h"
#include "pages/common/MiddleDotEdit.h"
#include "pages/printing/frmKopfFusstexte.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabBar>

namespace sv {

using images::PrintTexts;

namespace {

constexpr int kQuintor = 3;

// The kind the list's selected entry stands for; -1 without a selection.
int selectedKind(const QComboBox *list)
{
    return list->currentIndex() < 0 ? -1 : list->currentData().toInt();
}

int listIndexOfKind(const QComboBox *list, int kind)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->itemData(i).toInt() == kind)
            return i;
    return -1;
}

} // namespace

void frmKopfFusstexte::setEditorText(const QString &text)
{
    m_editor->setText(text);
    m_acceptedText = text;
}

void frmKopfFusstexte::setNameText(const QString &name)
{
    m_name->setText(name);
    m_acceptedName = name;
}

void frmKopfFusstexte::showTextMode(bool text)
{
    m_editor->setVisible(text);
    m_name->setVisible(!text);
    m_nameLabel->setVisible(!text);
}

void frmKopfFusstexte::onTabClicked(int tab)
{
    if (tab == 0 || tab == 1) {
        m_kindHeader->setVisible(tab == 0);
        m_kindFooter->setVisible(tab == 1);
        WertZeigen();
    } else if (tab == 2) {
        FillAllTextsList();
    }
}

void frmKopfFusstexte::WertZeigen()
{
    if (const int area = shownArea()) {
        const QComboBox *list = kindList(area);
        if (list->currentIndex() < 0) {
            // No kind chosen: the boxes keep what they hold.
            m_optText->setChecked(true);
        } else if (const int kind = selectedKind(list); PrintTexts::validKind(kind)) {
            const QString text = m_texts.cell(area, images::EntryText, kind);
            const QString name = m_texts.cell(area, images::EntryBlockName, kind);
            if (!text.isEmpty()) {
                m_optText->setChecked(true);
                setEditorText(text);
            } else if (!name.isEmpty()) {
                m_optName->setChecked(true);
                setNameText(name);
            } else {
                setNameText(QString());
                setEditorText(QString());
            }
        }
    }
    m_position->clear();
    if (state().gintIndicatorID == kQuintor)
        reportMemoryShare();
}

void frmKopfFusstexte::onEntryType(bool text)
{
    // Switching the type changes no entry: the box now hidden is emptied without touching the table.
    m_position->setText(QStringLiteral("Pos:"));
    const bool otherHeld = text ? !m_name->text().isEmpty() : !m_editor->text().isEmpty();
    if (otherHeld) {
        if (text)
            setNameText(QString());
        else
            setEditorText(QString());
        showTextMode(text);
    } else {
        showTextMode(text);
        WertZeigen();
    }
}

void frmKopfFusstexte::onUserEdit(bool text)
{
    MarkModified();
    BuildTextImage(text);
}

void frmKopfFusstexte::refuseEdit(bool text, const QString &message)
{
    // The box goes back to what it held, with the caret where the refused keystroke was made.
    if (text) {
        const int caret = m_editor->textCursor().position() - int(m_editor->toPlainText().size());
        m_editor->setText(m_acceptedText);
        QTextCursor cursor = m_editor->textCursor();
        cursor.setPosition(std::max(0, int(m_editor->toPlainText().size()) + caret));
        m_editor->setTextCursor(cursor);
    } else {
        const int caret = m_name->cursorPosition() - int(m_name->text().size());
        m_name->setText(m_acceptedName);
        m_name->setCursorPosition(std::max(0, int(m_name->text().size()) + caret));
    }
    uiHost().messageBox(message, MsgButtons::Ok, MsgIcon::Warning);
}

bool frmKopfFusstexte::BuildTextImage(bool text)
{
    const int area = shownArea();
    if (!area)
        return false;
    const int kind = selectedKind(kindList(area));
    if (!PrintTexts::validKind(kind)) {
        // An edit without a document kind would land nowhere.
        refuseEdit(text, QStringLiteral("Bitte wählen Sie zuerst die Druckbeleg-Art."));
        return false;
    }
    const int col = area == images::AreaHeader ? 5 : 6;
    // An area the page does not know takes no entry: written, it would replace the indicator's
    // unknown entries with this one.
    if (!knows(col)) {
        refuseEdit(text, unknownMemoryText(areaCaption(area)));
        return false;
    }
    const QString content = text ? m_editor->text() : m_name->text();
    const QString oldText = m_texts.cell(area, images::EntryText, kind);
    const QString oldName = m_texts.cell(area, images::EntryBlockName, kind);
    const QVariant oldImage = column(col);

    m_texts.setCell(area, images::EntryText, kind, text ? content : QString());
    m_texts.setCell(area, images::EntryBlockName, kind, text ? QString() : content);
    const QString image = images::buildAreaImage(m_texts, area);
    storeColumn(col, image);
    const QVariant free = textsShare();

    // A growing image must still fit its length field and the indicator's memory; shortening always
    // passes, so an over-full memory can be brought back within its bounds.
    const bool grows = link::isNullValue(oldImage) || image.size() > oldImage.toString().size();
    const bool overFull =
        !images::fitsLengthField(image) || (!link::isNullValue(free) && free.toDouble() < 0);
    if (grows && overFull) {
        m_texts.setCell(area, images::EntryText, kind, oldText);
        m_texts.setCell(area, images::EntryBlockName, kind, oldName);
        storeColumn(col, oldImage);
        textsShare();
        refuseEdit(text, QStringLiteral("Der Text passt nicht mehr in den Speicher des Auswertegerätes."));
        return false;
    }
    (text ? m_acceptedText : m_acceptedName) = content;
    imageEdited(col);
    return true;
}

void frmKopfFusstexte::FillAllTextsList()
{
    m_overviewText->setText(QString());
    m_overview->clear();
    for (int area : {images::AreaHeader, images::AreaFooter}) {
        const QComboBox *list = kindList(area);
        for (int type : {images::EntryText, images::EntryBlockName}) {
            // Header entries of kind 0 are not listed.
            for (int kind = area == images::AreaHeader ? 1 : 0; kind <= images::kLastDocumentKind; ++kind) {
                if (m_texts.cell(area, type, kind).isEmpty())
                    continue;
                const int index = listIndexOfKind(list, kind);
                if (index < 0)
                    continue;
                const QString separator = QStringLiteral("\t|\t");
                auto *item = new QListWidgetItem(areaCaption(area) + separator +
                                                 uiText(type == images::EntryText ? 1210 : 1220) + separator +
                                                 list->itemText(index));
                item->setData(
                    Qt::UserRole,
                    (QString::number(area) + QString::number(type) + QString::number(kind)).toInt());
                m_overview->addItem(item);
            }
        }
    }
    if (m_overview->count() > 0)
        m_overview->setCurrentRow(0);
}

void frmKopfFusstexte::showOverviewEntry(int row)
{
    const QListWidgetItem *item = row >= 0 ? m_overview->item(row) : nullptr;
    if (!item)
        return;
    // The item data's digits: the area, the entry type, then the kind.
    const QString code = QString::number(item->data(Qt::UserRole).toInt());
    if (code.size() < 3)
        return;
    m_overviewText->setText(m_texts.cell(code.left(1).toInt(), code.mid(1, 1).toInt(), code.mid(2).toInt()));
}

void frmKopfFusstexte::selectFirstKinds()
{
    for (QComboBox *list : {m_kindHeader, m_kindFooter})
        if (list->count() > 0)
            list->setCurrentIndex(0);
}

void frmKopfFusstexte::afterNewContent()
{
    WertZeigen();
    FillAllTextsList();
    reportMemoryShare();
    markUnknownAreas();
}

void frmKopfFusstexte::markUnknownAreas()
{
    // An area the page does not know has its tab red, as a failed read marks a caption, and so has
    // one whose entries it keeps without proof.
    for (int area : {images::AreaHeader, images::AreaFooter}) {
        const int column = area == images::AreaHeader ? 5 : 6;
        tbsBereich->setTabTextColor(area - 1, knows(column) && !knowledge().unproven(column)
                                                  ? tbsBereich->palette().color(QPalette::WindowText)
                                                  : QColor(Qt::red));
    }
}

} // namespace sv
