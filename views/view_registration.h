#pragma once

// What the view plug-ins share: registering one new extension per row, and the kind code and
// bill style their conditions read.

#include "region/region_rules.h"

#include "region/region_constants.h"

#include "host/framework/services.h"
#include "host/framework/ui.h"

#include <QString>

#include <memory>

namespace hljviews {

using FrameURLFunction = QString (*)();

// Constructs the extension with the plug-in's UI service, then obtains the URL and registers the
// extension under it. An exception from the constructor or the URL function leaves nothing
// behind; the host owns the extension once it is registered. Without a plug-in or a URL
// function nothing is made.
template <class Extension> void registerExtension(NRTUIPlugin *plugin, FrameURLFunction frameURL)
{
    if (!plugin || !frameURL)
        return;
    std::unique_ptr<Extension> extension(new Extension(plugin->getUIService()));
    const QString url = frameURL();
    plugin->doRegisterExtension(url, extension.release());
}

// The unit-project kind code is 1. False when the service, its information or its category is
// missing.
inline bool isKindCode1(const INRTJobService *jobService)
{
    const INRTJobInfo *info = jobService ? jobService->getJobInfo() : nullptr;
    const INRTJobCategory *category = info ? info->getJobCategory() : nullptr;
    return category && category->getKindCode() == c_nJobKindCode;
}

// The construction project's bill style is 3, 4 or 2 (the styles with a cost analysis). False
// when the service is no bid service or its classification is missing.
inline bool hasCostAnalysisBillStyle(IKMVService *service)
{
    const auto *bidService = dynamic_cast<INRTBidService *>(service);
    const INRTBidInfo *info = bidService ? bidService->getBidInfo() : nullptr;
    const INRTBidClassification *classification = info ? info->getClassification() : nullptr;
    return classification && isCostAnalysisBillStyle(classification->getBillStyle());
}

} // namespace hljviews
