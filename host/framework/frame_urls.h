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
// ("NRTJobFrameURLUtils::bqGridFrameURL"), in declaration order, and the frame's title as the
// application's screens show it: the Chinese caption ("分部分项工程量清单") and its English gloss
// ("sub-item works bill of quantities"). This is the one table of frame titles.
struct FrameURL {
    QString function;
    QString url;
    QString caption;
    QString gloss;
};
HOST_EXPORT QList<FrameURL> allFrameURLs();
// The entry of a URL, or null.
HOST_EXPORT const FrameURL *frameURLEntry(const QString &url);
// The caption of a frame URL; the URL itself for one the host does not know.
HOST_EXPORT QString frameCaption(const QString &url);
// "分部分项工程量清单 (sub-item works bill of quantities)"; the URL for one the host does not know.
HOST_EXPORT QString frameTitle(const QString &url);
// The URL of a qualified function name, or an empty text.
HOST_EXPORT QString frameURLOf(const QString &function);
} // namespace host
