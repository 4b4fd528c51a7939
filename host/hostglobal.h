/*
 * Marks host symbols as exported when HOSTPLATFORM_LIBRARY is defined, imported otherwise.
 */
#pragma once

#include <QtGlobal>

#if defined(HOSTPLATFORM_LIBRARY)
#define HOST_EXPORT Q_DECL_EXPORT
#else
#define HOST_EXPORT Q_DECL_IMPORT
#endif
