// Ways the indicator makes the line withdraw a value it answered: the answer comes twice (the copy
// lands in the next exchange, before that one's answer is due) or stray bytes follow it. Either way
// the answer can no longer be proven its frame's, and every value taken since the line last proved
// its step is withdrawn.
#pragma once

#include "tools/simulator/Simulator.h"

#include <QString>

#include <string>

namespace sv::test {

enum class AnswerDisturbance { Twice, Stray };

inline std::string disturbanceName(AnswerDisturbance d)
{
    return d == AnswerDisturbance::Twice ? "Twice" : "Stray";
}

// The next answer to the frame is disturbed once. A copy needs an indicator that takes a moment for
// every answer, so that the copy comes before the next answer is due; answerInTime() ends that.
inline void disturbAnswer(sim::Simulator &sim, const QString &frame, AnswerDisturbance d)
{
    constexpr int kTurnaroundMs = 60;
    if (d == AnswerDisturbance::Twice) {
        sim.config().turnaroundMs = kTurnaroundMs;
        sim.addFault({sim::Fault::Twice, frame, kTurnaroundMs / 6, {}, 1});
    } else {
        sim.addFault({sim::Fault::Stray, frame, 0, QStringLiteral("xy"), 1});
    }
}

inline void answerInTime(sim::Simulator &sim)
{
    sim.config().turnaroundMs = 0;
}

} // namespace sv::test
