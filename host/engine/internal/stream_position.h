#pragma once

// The one place that moves the SAX parser's read position from outside. The reader's shortcut
// takes plain records straight from the bytes, ahead of the parser, and then sets the parser
// on behind them. rapidjson's StringStream keeps that position in its public member src_ (the
// parser's SIMD scans are written for that very stream type, so a stream of our own would lose
// them); a test holds this adapter to the library's layout.

#include "host/util/rapidjson_config.h"

#include <QtGlobal>

namespace host {
namespace engine {

struct StreamPosition {
    static const char *at(const rapidjson::StringStream &stream) { return stream.src_; }
    // Only forward, and only to a place the stream's own reading would reach.
    static void moveTo(rapidjson::StringStream &stream, const char *position)
    {
        Q_ASSERT(position >= stream.src_);
        stream.src_ = position;
    }
};

} // namespace engine
} // namespace host
