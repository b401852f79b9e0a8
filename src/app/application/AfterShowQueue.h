#pragma once
// What waits for a show's end to be said (Velorin::AfterShow): the windows
// and messages of work that ended while a script was prompted, kept in the
// order they came and run once the show is over. It merges and bounds, so
// that a show's end says each thing once however often it came:
// - a step with a key (the update check's answer, its offer, an update
//   download's end) replaces the one of the same context and key that
//   waits: at most one of each waits, the newest (it says what is true
//   now), in the place of its own arrival;
// - a failure's report is kept once for its kind and place (its key); the
//   same failure again only counts in it, and the report then says how
//   often it came. At most kMostReports reports wait: a failure of yet
//   another kind is named in the log by the caller and counted in the last
//   report kept, which says so.
// Steps without a key are each kept. Handed-over files are no steps here:
// they are the user's files and wait in QuitState, each to open once.

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class AfterShowQueue {
public:
    static constexpr int kMostReports = 5;

    // A step; one whose context is gone by the show's end is dropped.
    void add(QObject* context, std::function<void()> work, const QString& key = {});

    // What became of a failure's report.
    enum class Report {
        Kept,    // the first of its kind: it waits
        Counted, // the same failure waits already: it counts in that report
        LeftOut, // kMostReports reports wait: it counts in the last of them
    };
    // A failure's report, run with the remark that says how often it came
    // (empty when it came once, with nothing left out).
    Report addReport(const QString& key, std::function<void(const QString& remark)> report);

    bool empty() const { return m_steps.empty(); }
    // The steps waiting (a merged report counts once).
    size_t size() const { return m_steps.size(); }
    // How many failures came during the show, merged ones included.
    int failures() const { return m_failures; }

    // The steps in the order they came, each report with its remark;
    // nothing waits any more. Steps whose context is gone are left out.
    std::vector<std::function<void()>> take();
    void clear();

    // "It came 300 times during the show." and the like.
    static QString remarkFor(int times, int leftOut);

private:
    struct Step {
        QPointer<QObject> context;
        QString key;
        std::function<void()> work;
        std::function<void(const QString&)> report;
        int times = 0;
    };
    std::vector<Step> m_steps;
    int m_reports = 0;
    int m_leftOut = 0;
    int m_failures = 0;
};
