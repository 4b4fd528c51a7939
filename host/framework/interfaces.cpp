/*
 * Gives the host interfaces their destructor bodies. Each class declares a virtual destructor that
 * is not pure, so it needs one definition in the program even though its other methods are pure;
 * without it, implementing classes do not link. Defaulting it here rather than in the class keeps
 * it non-inline. Interfaces that declare no destructor, such as INRTJobInfo, get an implicit one
 * and need no line here.
 */
#include "host/framework/services.h"
#include "host/framework/ui.h"

// Out-of-line destructors: the vtables and type information of the host interfaces live in
// the host library, so every module that uses them shares one.

IKMVProjectContext::~IKMVProjectContext() = default;
IKMVService::~IKMVService() = default;
INRTRegionInfo::~INRTRegionInfo() = default;
INRTProjectInfo::~INRTProjectInfo() = default;
INRTJobCategory::~INRTJobCategory() = default;
INRTBidClassification::~INRTBidClassification() = default;
IAXMBuildNewCompareAXMPlugin::~IAXMBuildNewCompareAXMPlugin() = default;
INRTCollectAnalyseDataPlugin::~INRTCollectAnalyseDataPlugin() = default;
INRTQueryCanAddJobToBidPlugin::~INRTQueryCanAddJobToBidPlugin() = default;
IAXMCustomDataTransPlugin::~IAXMCustomDataTransPlugin() = default;
IAXMMatchSSRXLPlugin::~IAXMMatchSSRXLPlugin() = default;
INRTQueryAdjustResourcePlugin::~INRTQueryAdjustResourcePlugin() = default;
INRTAfterUpdatePlugin::~INRTAfterUpdatePlugin() = default;
INRTAppEnvironment::~INRTAppEnvironment() = default;
INRTAfterBidUpdatePlugin::~INRTAfterBidUpdatePlugin() = default;
INRTUpdateContext::~INRTUpdateContext() = default;
IKMVServicePlugin::~IKMVServicePlugin() = default;
IKMVRegionServicePlugin::~IKMVRegionServicePlugin() = default;
IKMVBizServicePluginFacade::~IKMVBizServicePluginFacade() = default;
IKMVServicePluginFacade::~IKMVServicePluginFacade() = default;
IKMVUIService::~IKMVUIService() = default;
IKMVToolBarItem::~IKMVToolBarItem() = default;
IKMVToolBar::~IKMVToolBar() = default;
IKMVFrameExtension::~IKMVFrameExtension() = default;
IKMVGridFrameExtension::~IKMVGridFrameExtension() = default;
IKMVMessageBoxIntf::~IKMVMessageBoxIntf() = default;
// This is an interface too, despite lacking the leading I: its other method is pure. The virtual
// destructor lets an object that has it as a second base be deleted through this type.
AXMGetTradeSummaryIDEvent::~AXMGetTradeSummaryIDEvent() = default;
IKMVUIPlugin::~IKMVUIPlugin() = default;
IKMVUIPluginFacade::~IKMVUIPluginFacade() = default;
