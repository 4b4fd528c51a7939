#pragma once

// Texts the grid folders share, and the one name they use for the host's grid-setting helpers.

#include "host/grid/grid_utils.h"

#include <QString>

using Utils = NRTBaseGridSettingUtils;

// Visibility conditions of added columns.
inline const QString c_sTrue = QStringLiteral("True");
inline const QString c_sFalse = QStringLiteral("False");

// The project-value column, which the host's service fee layouts name by a plain text.
inline const QString c_sIdentityProjValue = QStringLiteral("projValue");
