// How a write of a page's whole set (PageDefinition::WholeSet) goes: whether every value of the set
// went out and was taken, so that the update commands may activate it. The page tells it what each
// step of the set did and which withdrawals reach the set; it says whether the set is broken, and
// whether that happened before the update commands went out or after.
#pragma once

namespace sv {

class WholeSetWrite {
public:
    // What one step of the set did.
    enum class Step {
        Sent,   // the value went out and was acknowledged
        Sealed, // the closed seal kept it off the line, as it keeps every value of the set
        Failed, // refused, unanswered, not sent (unknown, or its read taken back), the line lost
    };

    // A write of a page with a set begins (watching), or of a page without one.
    void begin(bool watching);
    void end() { m_watching = false; }
    bool watching() const { return m_watching; }

    void stepDone(Step step);
    // A value of the set was withdrawn while the write ran: a read it sends or sent, or the
    // acknowledgement of a value it sent.
    void withdrawn();
    void updateSent() { m_updateSent = true; }

    // A failure or a withdrawal broke the set: nothing more of the write goes out.
    bool broken() const { return m_broken; }
    // The set was broken before the update commands went out: they did not.
    bool notActivated() const { return m_broken && !m_brokenAfterUpdate; }
    // The update commands went out, and a withdrawal after them (the transfer's proof) puts the set in
    // doubt.
    bool inDoubt() const { return m_brokenAfterUpdate; }
    // Some value of the set went out (a write the line lost part-way leaves it incomplete).
    bool begun() const { return m_sent > 0; }
    // The update commands are on their way.
    bool updateGone() const { return m_updateSent; }

private:
    void breakSet();

    bool m_watching = false;
    bool m_broken = false;
    bool m_updateSent = false;
    bool m_brokenAfterUpdate = false;
    int m_sent = 0;
    int m_sealed = 0;
};

} // namespace sv
