/*
 * Gathers the edits of every area in one shared list.
 */
#include "tests/e2e/PageEdits.h"

namespace sv::test {

std::vector<PageEdit> &pageEdits()
{
    // Built on first call, so static objects in other files can register in any order.
    static std::vector<PageEdit> edits;
    return edits;
}

AddPageEdits::AddPageEdits(std::initializer_list<PageEdit> edits)
{
    pageEdits().insert(pageEdits().end(), edits);
}

} // namespace sv::test
