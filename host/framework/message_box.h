#pragma once

#include "host/hostglobal.h"

#include <QString>

#include <functional>

class QWidget;

// The host's message box. The stand-in hands every text to the host's message sink: the
// reference host prints it, tests capture it.
class HOST_EXPORT WYNMessageBox {
public:
    using Sink = std::function<void(const QString &)>;
    static void tip(const QString &text, QWidget *parent, bool flag);
    static Sink setSink(Sink sink); // answers the previous sink
};

namespace host {
// Installs a sink for its lifetime and restores the previous one.
class HOST_EXPORT ScopedMessageSink {
public:
    explicit ScopedMessageSink(WYNMessageBox::Sink sink)
        : m_previous(WYNMessageBox::setSink(std::move(sink)))
    {
    }
    ~ScopedMessageSink() { WYNMessageBox::setSink(std::move(m_previous)); }
    ScopedMessageSink(const ScopedMessageSink &) = delete;
    ScopedMessageSink &operator=(const ScopedMessageSink &) = delete;

private:
    WYNMessageBox::Sink m_previous;
};
} // namespace host
