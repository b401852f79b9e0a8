/*
 * Collects steps and failure reports in one list, so that both keep their common order, and hands
 * them out as plain callables. The counters for reports, failures and left-out failures belong to
 * the list: take() and clear() reset them together with it.
 */
#include "app/application/AfterShowQueue.h"

#include <algorithm>
#include <utility>

void AfterShowQueue::add(QObject* context, std::function<void()> work, const QString& key)
{
    if (!key.isEmpty()) {
        const auto same = std::find_if(m_steps.begin(), m_steps.end(), [&](const Step& s) {
            // Reports are passed over, so a step never replaces a report that has the same key.
            return !s.report && s.key == key && s.context.data() == context;
        });
        if (same != m_steps.end())
            m_steps.erase(same);
    }
    m_steps.push_back({context, key, std::move(work), {}, 0});
}

AfterShowQueue::Report AfterShowQueue::addReport(const QString& key, std::function<void(const QString& remark)> report)
{
    ++m_failures;
    const auto same =
        std::find_if(m_steps.begin(), m_steps.end(), [&](const Step& s) { return s.report && s.key == key; });
    if (same != m_steps.end()) {
        ++same->times;
        return Report::Counted;
    }
    if (m_reports >= kMostReports) {
        // The key of a left-out failure is not kept, so each repeat of it counts here again.
        ++m_leftOut;
        return Report::LeftOut;
    }
    ++m_reports;
    m_steps.push_back({nullptr, key, {}, std::move(report), 1});
    return Report::Kept;
}

std::vector<std::function<void()>> AfterShowQueue::take()
{
    // The list is emptied before the caller runs anything, so what a step adds while running waits
    // for the next take().
    std::vector<Step> steps = std::exchange(m_steps, {});
    const int leftOut = std::exchange(m_leftOut, 0);
    m_reports = 0;
    m_failures = 0;
    // The failures left out count in the last report kept.
    const auto last = std::find_if(steps.rbegin(), steps.rend(), [](const Step& s) { return bool(s.report); });
    std::vector<std::function<void()>> out;
    for (auto i = steps.begin(); i != steps.end(); ++i) {
        if (i->report) {
            // Only a report gets here, so the search above has found one and last.base() - 1
            // points at the last of them.
            const QString remark = remarkFor(i->times, last.base() - 1 == i ? leftOut : 0);
            out.push_back([report = std::move(i->report), remark] { report(remark); });
        } else if (i->context) {
            out.push_back(std::move(i->work));
        }
    }
    return out;
}

void AfterShowQueue::clear()
{
    m_steps.clear();
    m_reports = m_leftOut = m_failures = 0;
}

// For example, 300 times with 2 left out gives both sentences, parted by a space; once with none
// left out gives an empty text.
QString AfterShowQueue::remarkFor(int times, int leftOut)
{
    QString remark;
    if (times > 1)
        remark = QStringLiteral("It came %1 times during the show.").arg(times);
    if (leftOut > 0) {
        if (!remark.isEmpty())
            remark += QLatin1Char(' ');
        remark += leftOut == 1 ? QStringLiteral("1 other failure during the show is named in the log.")
                               : QStringLiteral("%1 other failures during the show are named in the log.").arg(leftOut);
    }
    return remark;
}
