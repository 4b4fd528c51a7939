#pragma once

// The region companion of a unit project's audit service plug-in: the seasonal-work flag
// synchronisation of a transferred row, and the matching-window files of a comparison audit.

#include "host/framework/services.h"

class AXMHeiLongJiangCustomDataTransPlugin : public IAXMCustomDataTransPlugin {
public:
    explicit AXMHeiLongJiangCustomDataTransPlugin(INRTJobService *jobService)
        : m_jobService(jobService)
    {
    }
    ~AXMHeiLongJiangCustomDataTransPlugin() override = default;
    AXMHeiLongJiangCustomDataTransPlugin(const AXMHeiLongJiangCustomDataTransPlugin &) = delete;
    AXMHeiLongJiangCustomDataTransPlugin &
    operator=(const AXMHeiLongJiangCustomDataTransPlugin &) = delete;

    void transRecordData(const QVariant &value, TDXRecord record, TDXRecord second) override;
    // Synchronises the winter flag, and the rainy-season flag where those rules apply, from a
    // sub-item works or measure row of a 2019-series unit project. The second record is unused.
    void transRecord(TDXRecord record, TDXRecord second) override;
    void transModelData(TDXModel model) override;
    void transModel(TDXModel model) override;

private:
    INRTJobService *m_jobService;
};

class AXMHeiLongJiangMatchSSRXLPlugin : public IAXMMatchSSRXLPlugin {
public:
    explicit AXMHeiLongJiangMatchSSRXLPlugin(INRTJobService *jobService) : m_jobService(jobService)
    {
    }
    ~AXMHeiLongJiangMatchSSRXLPlugin() override = default;
    AXMHeiLongJiangMatchSSRXLPlugin(const AXMHeiLongJiangMatchSSRXLPlugin &) = delete;
    AXMHeiLongJiangMatchSSRXLPlugin &operator=(const AXMHeiLongJiangMatchSSRXLPlugin &) = delete;

    // Kind 10: provisional professional works; kind 11: general-contractor service fee; the file
    // lies in the unit project's region folder. Other kinds: empty.
    QString getMatchWindowFile(int kind) override;

private:
    INRTJobService *m_jobService;
};

class AXMHeiLongJiangJobProjectServicePlugin : public NRTRegionServicePlugin {
public:
    AXMHeiLongJiangJobProjectServicePlugin(IKMVServicePlugin *servicePlugin, IKMVService *service);
    ~AXMHeiLongJiangJobProjectServicePlugin() override;
    AXMHeiLongJiangJobProjectServicePlugin(const AXMHeiLongJiangJobProjectServicePlugin &) = delete;
    AXMHeiLongJiangJobProjectServicePlugin &
    operator=(const AXMHeiLongJiangJobProjectServicePlugin &) = delete;

    IKMVBizServicePluginFacade *getBizServicePluginFacade() override { return nullptr; }
    void doRegister() override;
    void unRegister() override;

private:
    AXMHeiLongJiangMatchSSRXLPlugin *m_matchPlugin = nullptr;
    AXMHeiLongJiangCustomDataTransPlugin *m_dataTransPlugin = nullptr;
    IAXMJobProjectServicePlugin *m_auditJobProjectPlugin;
    INRTJobService *m_jobService;
    INRTJobProjectServicePlugin *m_jobProjectPlugin;
};
