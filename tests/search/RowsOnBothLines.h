// The tables of indicators played through the real pages against the simulator program: every row once
// over each line, named by the row and its line.
#pragma once

#include "tests/link/SimulatorLine.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace sv::test {

struct RowOnLine {
    int row;
    Line line;
};

inline std::vector<RowOnLine> rowsOnBothLines(size_t rows)
{
    std::vector<RowOnLine> cases;
    for (int i = 0; i < int(rows); ++i)
        for (Line line : {Line::Tcp, Line::Pty})
            cases.push_back({i, line});
    return cases;
}

// The name of a row's test: the row's name and its line.
template <typename Row, size_t N> auto rowOnLineName(const Row (&rows)[N])
{
    return [&rows](const ::testing::TestParamInfo<RowOnLine> &info) {
        return std::string(rows[info.param.row].name) + (info.param.line == Line::Tcp ? "Tcp" : "Pty");
    };
}

} // namespace sv::test
