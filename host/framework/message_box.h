#pragma once

#include "host/hostglobal.h"

#include <QString>

#include <functional>

class QWidget;

namespace host {
// Everything one tip was given, as given.
struct HOST_EXPORT Tip {
    QString text;
    QWidget *parent = nullptr;
    bool flag = false;
};
} // namespace host

// The host's message box. The stand-in hands every tip to the host's message sink: the
// reference host prints its text, tests record the whole tip.
class HOST_EXPORT WYNMessageBox {
public:
    using Sink = std::function<void(const host::Tip &)>;
    static void tip(const QString &text, QWidget *parent, bool flag);
    static Sink setSink(Sink sink); // answers the previous sink
};

namespace host {
// Installs a sink for its lifetime and restores the previous one.
class HOST_EXPORT ScopedMessageSink {
public:
    using TextSink = std::function<void(const QString &)>;

    explicit ScopedMessageSink(WYNMessageBox::Sink sink)
        : m_previous(WYNMessageBox::setSink(std::move(sink)))
    {
    }
    // A sink that only wants the texts.
    explicit ScopedMessageSink(TextSink texts)
        : ScopedMessageSink(
              WYNMessageBox::Sink([texts = std::move(texts)](const Tip &tip) { texts(tip.text); }))
    {
    }
    ~ScopedMessageSink() { WYNMessageBox::setSink(std::move(m_previous)); }
    ScopedMessageSink(const ScopedMessageSink &) = delete;
    ScopedMessageSink &operator=(const ScopedMessageSink &) = delete;

private:
    WYNMessageBox::Sink m_previous;
};
} // namespace host
