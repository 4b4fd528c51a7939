#pragma once

// The host's frame URLs. Functions of the same name on two classes name two frames.

#include "host/hostglobal.h"

#include <QString>
#include <QStringList>

class HOST_EXPORT NRTJobFrameURLUtils {
public:
    static QString jobWorkSpaceFrameURL();
    static QString bqGridFrameURL();
    static QString bqLMMDetailGridFrameURL();
    static QString bqMixResLMMDetailGridFrameURL();
    static QString measureGridFrameURL();
    static QString measureLMMDetailGridFrameURL();
    static QString measureMixResLMMDetailGridFrameURL();
    static QString optionHeiLongJiangURl();
    static QString projectProvisionalResGridFrameURL();
    static QString overallServiceCostGridFrameURL();
    static QString resSumGridFrameURL();
    static QString resSumJSHTWFrameURL();
    static QString provisionalAmountGridFrameURL();
};

class HOST_EXPORT AXMJobFrameURLUtils {
public:
    static QString AXMYSProjProResDetailGridFrameURL();
    static QString AXMJSProjProResDetailGridFrameURL();
    static QString AXMOverallServiceCostDetailGridFrameURL();
    static QString AXMResSumAuditingDetailGridFrameURL();
};

class HOST_EXPORT NRTBidFrameURLUtils {
public:
    static QString unifiedNavWorkSpaceFrameURL();
    static QString optionHeiLongJiangURl();
    static QString bidExtraGroupGridFrameURL();
    static QString bidResSumGridFrameURL();
    static QString bidCostAnalysisGridFrameURL();
    static QString buildingCostAnalysisGridFrameURL();
};

class HOST_EXPORT ZUDJobFrameURLUtils {
public:
    static QString measureGridFrameURL();
    static QString overallServiceCostGridFrameURL();
    static QString bqLMMDetailGridFrameURL();
    static QString measureLMMDetailGridFrameURL();
};

class HOST_EXPORT ZUDBidFrameURLUtils {
public:
    static QString bidExtraGroupGridFrameURL();
    static QString bidCostAnalysisGridFrameURL();
};

namespace host {
// Every frame URL above with the qualified name of its function
// ("NRTJobFrameURLUtils::bqGridFrameURL"), in declaration order.
struct FrameURL {
    QString function;
    QString url;
};
HOST_EXPORT QList<FrameURL> allFrameURLs();
// The URL of a qualified function name, or an empty text.
HOST_EXPORT QString frameURLOf(const QString &function);
} // namespace host
