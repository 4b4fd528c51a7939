#pragma once

// Unit-project after-upgrade step: adds the total row of the project independent fee to the
// fee summary and to the summary's base expression.

#include "host/framework/services.h"

// Texts of the row the step adds.
inline const QString c_sCostCodeXMDLF = QStringLiteral("XMDLF");
inline const QString c_sDescXMDLFTotal = QStringLiteral("项目独立费合计");
inline const QString c_sExprXMDLFTotal = QStringLiteral("XMDLFHJ");
inline const QString c_sExprAddXMDLF = QStringLiteral("%1 + XMDLF");

class AXM4HeiLongJiangAfterUpdatePlugin : public INRTAfterUpdatePlugin {
public:
    explicit AXM4HeiLongJiangAfterUpdatePlugin(INRTUpdateContext *updateContext);
    ~AXM4HeiLongJiangAfterUpdatePlugin() override;

    // Reads and changes only the second model.
    void afterUpdate(TDXModel first, TDXModel second, int *kind) override;

    // Whether the upgrade kind and the project's valuation settings call for the row.
    bool applies(const TDXModel &model, const int *kind) const;

private:
    INRTUpdateContext *m_updateContext;
};
