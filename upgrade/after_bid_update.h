#pragma once

// Construction-project after-upgrade step: brings the independent-fee table up to the installed
// templates and makes its total row agree with the construction-project tree.

#include "host/framework/services.h"

#include <QStringList>

// Template files, relative to the installation directory.
inline const QString c_sPricingTemplatePath = QStringLiteral("../nrt/%1/Bid.TDX");
inline const QStringList c_slPricingTemplateFolders = {
    QStringLiteral("vepa"), QStringLiteral("vepb"), QStringLiteral("vepc")};
inline const QString c_sAuditTemplatePath = QStringLiteral("EditorSHFile/TDXFiles/Bid.TDX");
inline const QString c_sNodeNameXMDLF = QStringLiteral("项目独立费");
inline constexpr double c_dAmountTolerance = 1e-12;

class AXM4HeiLongJiangAfterBidUpdatePlugin : public INRTAfterBidUpdatePlugin {
public:
    explicit AXM4HeiLongJiangAfterBidUpdatePlugin(INRTUpdateContext *updateContext);
    ~AXM4HeiLongJiangAfterBidUpdatePlugin() override;

    // first holds the independent-fee table, second the construction-project tree.
    void afterBidUpdate(INRTAppEnvironment *environment, TDXModel first, const QVariant &unused,
                        TDXModel second) override;

    // The pricing template's path: the first of the three product folders that holds one,
    // empty when none does or there is no installation directory.
    static QString pricingTemplatePath(const QString &basePath);

    // With loaded templates: brings the project's rows up to them, then the total row up to
    // the tree (what afterBidUpdate does once it has loaded the templates).
    void syncRows(TDXModel first, TDXModel second, const TDXModel &pricingTemplate,
                  const TDXModel &auditTemplate);

    // What the last run was given; kept until the next run or the destruction.
    TDXModel firstModel() const { return m_first; }
    TDXModel secondModel() const { return m_second; }
    INRTAppEnvironment *environment() const { return m_environment; }

private:
    void loadTemplatesAndSync();
    void syncTotal();

    TDXModel m_first;
    TDXModel m_second;
    INRTAppEnvironment *m_environment = nullptr;
    INRTUpdateContext *m_updateContext;
};
