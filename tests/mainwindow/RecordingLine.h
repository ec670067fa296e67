// An open line to nowhere for main-window and page tests: it answers nothing and keeps whatever is
// sent on it. A test's own line overrides what it does differently.
#pragma once

#include "core/link/Link.h"

namespace sv::test {

class RecordingLine : public link::Link {
public:
    Kind kind() const override { return Kind::Tcp; }
    bool isOpen() const override { return true; }
    qint64 outBufferCount() const override { return 0; }
    qint64 inBufferCount() const override { return 0; }
    void clearOutput() override {}
    void clearInput() override {}
    bool ctsHeld() const override { return true; }
    void send(const QByteArray &bytes) override { sent += bytes; }
    QByteArray takeInput() override { return {}; }
    void close() override {}
    QByteArray sent;
};

} // namespace sv::test
