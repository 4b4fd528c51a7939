#pragma once

// The province's option frame: three options are always set for the region.

#include "host/framework/ui.h"

class AXMHeiLongJiangRegionOptionFrameExtension : public KMVFrameExtension {
public:
    using KMVFrameExtension::KMVFrameExtension;
    ~AXMHeiLongJiangRegionOptionFrameExtension() override;

    QVariant queryOption(const QString &name, const QString &argument) override;
};
