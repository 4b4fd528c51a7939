#pragma once

// The life of a frame extension's own grid event handler: created by an attach, handed to the
// grid's handler, taken out and destroyed by a detach. A handler still attached when its
// extension goes leaves the grid's handler in its own destructor.

#include "host/grid/grid_events.h"

#include <memory>

namespace hlj {

enum class Attach {
    Once,      // a later attach leaves the stored handler where it is
    EveryCall, // every attach hands the stored handler to the grid's handler again
};

// Creates the handler with make() unless one is stored, then adds it to the grid's handler
// (the grid keeps one entry per handler). Nothing without a grid handler.
template <class Owned, class Make>
void attachHandler(std::unique_ptr<Owned> &own, KMVGridEventHandler *grid, Attach mode, Make make)
{
    if (!grid)
        return;
    if (own) {
        if (mode == Attach::EveryCall)
            grid->addHandler(own.get());
        return;
    }
    own = make();
    grid->addHandler(own.get());
}

// Removes the stored handler from the grid's handler, destroys it and clears the slot.
template <class Owned> void detachHandler(std::unique_ptr<Owned> &own, KMVGridEventHandler *grid)
{
    if (!own)
        return;
    if (grid)
        grid->removeHandler(own.get());
    own.reset(); // also unlinks it from any other grid handler it still sits in
}

} // namespace hlj
