#pragma once
// A visible top-level window that counts the settings broadcasts it gets, and
// records into a shared log so tests can check what came first.

#include "app/scripts/IPrompterWindow.h"

#include <QStringList>
#include <QWidget>

class ReloadProbe : public QWidget, public IPrompterWindow {
public:
    explicit ReloadProbe(QStringList* log = nullptr) : m_log(log) { resize(40, 40); }
    int reloads = 0;

    void Reload() override
    {
        ++reloads;
        if (m_log)
            m_log->append(QStringLiteral("broadcast"));
    }
    void AdvancePrompter(double) override {}
    void ChangeSpeed(double) override {}
    void Close() override {}
    void DisplayScript(const std::shared_ptr<clsScript>&, const std::shared_ptr<FTDocument>&) override {}
    void PausePrompting() override {}
    void PositionControls() override {}
    void Render() override {}
    void ResetDisplay() override {}
    void Show() override {}
    void ShowFitToTime() override {}
    void ShowSettings() override {}

private:
    QStringList* m_log;
};
