#pragma once

// The region companion of a construction project's host service plug-in: the project
// independent fee as a line of the cost analysis, and the check before a unit project is added.

#include "host/framework/services.h"

class AXMCollectAnalyseDataPlugin : public INRTCollectAnalyseDataPlugin {
public:
    explicit AXMCollectAnalyseDataPlugin(INRTBidService *bidService) : m_bidService(bidService) {}
    ~AXMCollectAnalyseDataPlugin() override = default;
    AXMCollectAnalyseDataPlugin(const AXMCollectAnalyseDataPlugin &) = delete;
    AXMCollectAnalyseDataPlugin &operator=(const AXMCollectAnalyseDataPlugin &) = delete;

    // Appends the independent-fee line under the node's analysis row where the province's
    // rules ask for it.
    void collectNodeData(TDXRecord node, TDXRecord row, TDXTable table) override;
    void collectTableData(TDXTable table, TDXModel model) override;

private:
    INRTBidService *m_bidService;
};

class AXMHeiLongJiangCanAddJobToBidPlugin : public INRTQueryCanAddJobToBidPlugin {
public:
    explicit AXMHeiLongJiangCanAddJobToBidPlugin(INRTBidService *bidService)
        : m_bidService(bidService)
    {
    }
    ~AXMHeiLongJiangCanAddJobToBidPlugin() override = default;
    AXMHeiLongJiangCanAddJobToBidPlugin(const AXMHeiLongJiangCanAddJobToBidPlugin &) = delete;
    AXMHeiLongJiangCanAddJobToBidPlugin &
    operator=(const AXMHeiLongJiangCanAddJobToBidPlugin &) = delete;

    // Refuses a unit project of another unit-price form; otherwise leaves the flag alone.
    void queryCanAddJobToBid(TDXModel jobModel, bool &allowed) override;

private:
    INRTBidService *m_bidService;
};

class AXMHeiLongJiangBidProjectServicePlugin : public NRTRegionServicePlugin {
public:
    AXMHeiLongJiangBidProjectServicePlugin(IKMVServicePlugin *servicePlugin, IKMVService *service);
    ~AXMHeiLongJiangBidProjectServicePlugin() override;
    AXMHeiLongJiangBidProjectServicePlugin(const AXMHeiLongJiangBidProjectServicePlugin &) = delete;
    AXMHeiLongJiangBidProjectServicePlugin &
    operator=(const AXMHeiLongJiangBidProjectServicePlugin &) = delete;

    IKMVBizServicePluginFacade *getBizServicePluginFacade() override { return nullptr; }
    void doRegister() override;
    void unRegister() override;

private:
    AXMCollectAnalyseDataPlugin *m_collectPlugin = nullptr;
    INRTBidProjectServicePlugin *m_bidProjectPlugin;
    AXMHeiLongJiangCanAddJobToBidPlugin *m_canAddJobPlugin = nullptr;
    INRTBidService *m_bidService;
};
