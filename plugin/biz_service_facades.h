#pragma once

// Business-service facades: they turn the host's own service plug-ins of a unit project or a
// construction project into region companions. Each call yields a new plug-in or null.

#include "host/framework/services.h"

class AXMHeiLongJiangJobServiceFacade : public IKMVBizServicePluginFacade {
public:
    explicit AXMHeiLongJiangJobServiceFacade(INRTJobService *jobService) : m_jobService(jobService)
    {
    }
    ~AXMHeiLongJiangJobServiceFacade() override = default;
    AXMHeiLongJiangJobServiceFacade(const AXMHeiLongJiangJobServiceFacade &) = delete;
    AXMHeiLongJiangJobServiceFacade &operator=(const AXMHeiLongJiangJobServiceFacade &) = delete;

    // A resource plug-in first, then an audit job-project plug-in; null otherwise.
    IKMVRegionServicePlugin *createBizServicePlugin(IKMVServicePlugin *plugin) override;

private:
    INRTJobService *m_jobService;
};

class AXMHeiLongJiangBidServiceFacade : public IKMVBizServicePluginFacade {
public:
    explicit AXMHeiLongJiangBidServiceFacade(INRTBidService *bidService) : m_bidService(bidService)
    {
    }
    ~AXMHeiLongJiangBidServiceFacade() override = default;
    AXMHeiLongJiangBidServiceFacade(const AXMHeiLongJiangBidServiceFacade &) = delete;
    AXMHeiLongJiangBidServiceFacade &operator=(const AXMHeiLongJiangBidServiceFacade &) = delete;

    // An audit bid-project plug-in; null otherwise.
    IKMVRegionServicePlugin *createBizServicePlugin(IKMVServicePlugin *plugin) override;

private:
    INRTBidService *m_bidService;
};
