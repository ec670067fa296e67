#include "pages/common/WholeSetWrite.h"

namespace sv {

void WholeSetWrite::begin(bool watching)
{
    *this = WholeSetWrite{};
    m_watching = watching;
}

void WholeSetWrite::stepDone(Step step)
{
    if (!m_watching)
        return;
    switch (step) {
    case Step::Sent:
        ++m_sent;
        break;
    case Step::Sealed:
        ++m_sealed;
        break;
    case Step::Failed:
        breakSet();
        return;
    }
    // The seal keeps the whole set off the line, or none of it: some values sent beside some kept
    // back (the seal counts as closed once a withdrawal took its answer) are no whole.
    if (m_sent > 0 && m_sealed > 0)
        breakSet();
}

void WholeSetWrite::withdrawn()
{
    if (m_watching)
        breakSet();
}

void WholeSetWrite::breakSet()
{
    if (m_broken)
        return;
    m_broken = true;
    m_brokenAfterUpdate = m_updateSent;
}

} // namespace sv
