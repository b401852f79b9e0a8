#pragma once
// Switches the program to the fixed text metrics for the lifetime of the
// object, so that expected widths do not depend on the machine's fonts.

#include "platform/text/TextMetrics.h"

class FixedMetricsScope {
public:
    FixedMetricsScope() : m_previous(TextMetrics::usingFixedMetrics()) { TextMetrics::useFixedMetrics(true); }
    ~FixedMetricsScope() { TextMetrics::useFixedMetrics(m_previous); }

private:
    bool m_previous;
};
