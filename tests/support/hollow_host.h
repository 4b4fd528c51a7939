#pragma once

// Hosts that answer null wherever an interface lets them, at two depths: a service without a
// project context or an information object, and a service whose context has no model and
// whose information object has no category, classification or region descriptor. A UI service
// over either answers no current record and no job service.

#include "host/framework/host_services.h"
#include "host/grid/grid_events.h"
#include "tests/support/grid_fixture.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace hollow {

enum class Depth {
    Service, // the service answers no context and no information
    Info,    // the information object answers no category, classification or region
};

inline const std::vector<Depth> kDepths = {Depth::Service, Depth::Info};

inline const char *name(Depth depth)
{
    return depth == Depth::Service ? "HollowService" : "HollowInfo";
}

class Info : public host::ProjectInfo {
public:
    INRTRegionInfo *getRegionInfo() const override { return nullptr; }
    INRTJobCategory *getJobCategory() const override { return nullptr; }
    INRTBidClassification *getClassification() const override { return nullptr; }
};

template <class... Interfaces> class Service : public host::Service<Interfaces...> {
public:
    explicit Service(Depth depth) : depth(depth) {}
    Depth depth;
    Info hollowInfo;

    IKMVProjectContext *getProjectContext() const { return info(); }
    INRTJobInfo *getJobInfo() const { return info(); }
    INRTBidInfo *getBidInfo() const { return info(); }
    INRTUpdateContext *getUpdateContext() const { return nullptr; }

private:
    Info *info() const { return depth == Depth::Info ? const_cast<Info *>(&hollowInfo) : nullptr; }
};

template <class... Interfaces> class UIService : public host::UIService<Interfaces...> {
public:
    explicit UIService(IKMVService *biz) : host::UIService<Interfaces...>(biz)
    {
        this->jobService = nullptr;
    }
    TDXRecord getCurrentRecord(const QString &) const { return TDXRecord(); }
};

// What a grid frame's life leaves to see: the extension's journalled changes to the setting,
// then the value of every cell of every row of the table after the attach, after a sort by
// each column, and after the detach.
inline QStringList gridLife(IKMVGridFrameExtension &extension, TDXGridSetting &setting,
                            const TDXTable &rows)
{
    QStringList seen = testsupport::customizedJournal(extension, setting);
    TDXGridDataSource source(&setting);
    source.loadRows(rows);
    source.setCurrentRecord(rows.records(0));
    KMVGridEventHandler root(&source);
    const auto cells = [&] {
        for (TDXCustomRowNode *node : source.viewNodes()) {
            for (int column = 0; column < setting.colSettings()->count(); ++column)
                seen << root.queryCellValue(node, column, TDXField(), node->record()).toString();
        }
    };
    extension.attachGridEvent(&root);
    cells();
    for (int column = 0; column < setting.colSettings()->count(); ++column) {
        root.afterSort(column, column % 2 == 0);
        cells();
    }
    extension.detachGridEvent(&root);
    cells();
    return seen;
}

// A grid frame of the region: its URL (for the default layout) and how the view makes it.
struct Frame {
    const char *name;
    QString url;
    testsupport::ExtensionMaker make;
};

using Rows = std::function<TDXTable(TDXModel &)>;

inline QStringList frameLife(const Frame &frame, const Rows &rows, IKMVUIService *ui)
{
    auto setting = testsupport::loadLayout(frame.url);
    if (!setting)
        return {};
    TDXModel model;
    const TDXTable table = rows(model);
    const std::unique_ptr<IKMVGridFrameExtension> extension = frame.make(ui);
    return gridLife(*extension, *setting, table);
}

// Over a hollow host of either depth, and over a UI service without business service, the
// frame's life leaves exactly what it leaves over no UI service at all.
inline void expectLivesAsOverNoHost(const Frame &frame, const Rows &rows)
{
    const QStringList expected = frameLife(frame, rows, nullptr);
    ASSERT_FALSE(expected.isEmpty());
    using Biz = Service<IAXMYSJobService, IAXMJSHTNJobService, IAXMJSHTWJobService,
                        IAXMYSBidService, IAXMJSBidService>;
    using UI = UIService<INRTJobUIService, INRTBidSumUIService>;
    for (Depth depth : kDepths) {
        SCOPED_TRACE(name(depth));
        Biz biz(depth);
        UI ui(&biz);
        EXPECT_EQ(frameLife(frame, rows, &ui), expected);
    }
    UI noBiz(nullptr);
    EXPECT_EQ(frameLife(frame, rows, &noBiz), expected);
}

} // namespace hollow
