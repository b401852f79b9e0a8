#pragma once
// What the application says about itself: names, versions and the copyright
// line, shown by the about and splash windows and given to the error reporter.

#include <QString>

namespace AppIdentity {

// "Mirovane, Inc."
QString CompanyName();
// "Velorin 5.0.10": the product and version the support window and error
// reports name.
QString ProductName();
// The long version text of this build ("Velorin 5.0.0 (build ...)").
QString LongVersion();
// The copyright line of the about and splash windows.
QString CopyrightText();

} // namespace AppIdentity
