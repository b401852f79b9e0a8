#include "app/about/AppIdentity.h"

#ifndef VELORIN_VERSION
// Stands only when the build defines no version of its own.
#define VELORIN_VERSION "5.0.0"
#endif

namespace AppIdentity {

QString CompanyName() { return QStringLiteral("Mirovane, Inc."); }

QString ProductName() { return QStringLiteral("Velorin 5.0.10"); }

QString LongVersion() { return QStringLiteral("Velorin %1").arg(QStringLiteral(VELORIN_VERSION)); }

QString CopyrightText() { return QStringLiteral("\u00A9 2026 %1").arg(CompanyName()); }

} // namespace AppIdentity
