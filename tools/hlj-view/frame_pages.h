#pragma once

#include <functional>

// The pages of a view's frames that are no grids: a workspace's toolbar as the region leaves
// it, and an option page's answers to the options the host asks.

#include "host/app/grid_frame.h"

class QWidget;

namespace hlj {

// Each toolbar entry the region leaves on runs act with its name when clicked.
QWidget *makeWorkSpacePage(const host::FrameRun &run, QWidget *parent = nullptr,
                           const std::function<void(const QString &)> &act = {});
QWidget *makeOptionPage(const host::FrameRun &run, QWidget *parent = nullptr);
// A page saying why a frame cannot be shown.
QWidget *makeErrorPage(const QString &frameURL, const QString &error, QWidget *parent = nullptr);

} // namespace hlj
