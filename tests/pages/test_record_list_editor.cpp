// The list of records beside their editor: entry texts and item data follow the positions after
// every change, the selection after a delete follows the page's rule, and only the user's choice
// of an entry is reported.
#include "pages/common/RecordListEditor.h"

#include <QListWidget>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace sv;

namespace {

struct Lists {
    QListWidget widget;
    RecordListEditor editor{&widget, [](int position, const QStringList &r) {
                                return QStringLiteral("%1:%2").arg(position + 1).arg(r.value(0));
                            }};
    QStringList texts() const
    {
        QStringList t;
        for (int i = 0; i < widget.count(); ++i) {
            EXPECT_EQ(widget.item(i)->data(Qt::UserRole).toInt(), i);
            t << widget.item(i)->text();
        }
        return t;
    }
};

} // namespace

TEST(RecordListEditor, DeleteSelectsByThePagesRuleAndRenumbers)
{
    struct Case {
        RecordListEditor::AfterDelete after;
        int removed;
        int selected;
        QStringList texts;
    };
    using A = RecordListEditor::AfterDelete;
    const Case cases[] = {
        {A::SameOrFirst, 1, 1, {"1:a", "2:c"}},
        {A::SameOrFirst, 2, 0, {"1:a", "2:b"}},
        {A::PreviousOrFirst, 1, 0, {"1:a", "2:c"}},
        {A::PreviousOrFirst, 0, 0, {"1:b", "2:c"}},
    };
    for (const Case &c : cases) {
        Lists l;
        l.editor.setRecords({{"a"}, {"b"}, {"c"}});
        l.editor.select(c.removed);
        ASSERT_TRUE(l.editor.removeCurrent(c.after));
        EXPECT_EQ(l.texts(), c.texts);
        EXPECT_EQ(l.editor.current(), c.selected);
    }
}

TEST(RecordListEditor, MovesStopAtTheEndsAndOnlyTheUsersChoiceIsReported)
{
    Lists l;
    QSignalSpy chosen(&l.editor, &RecordListEditor::userSelected);
    l.editor.setRecords({{"a"}, {"b"}});
    EXPECT_FALSE(l.editor.moveCurrent(-1));
    EXPECT_TRUE(l.editor.moveCurrent(1));
    EXPECT_EQ(l.texts(), (QStringList{"1:b", "2:a"}));
    EXPECT_EQ(l.editor.current(), 1);
    EXPECT_FALSE(l.editor.moveCurrent(1));
    l.editor.append({"c"});
    EXPECT_EQ(l.editor.current(), 2);
    EXPECT_EQ(chosen.count(), 0);
    l.widget.setCurrentRow(0); // the user's click
    EXPECT_EQ(chosen.count(), 1);
}
