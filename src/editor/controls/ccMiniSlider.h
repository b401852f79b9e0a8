#pragma once
// The container of the mini speed slider: one clsMiniPrompterSlider that
// always fills it (design size 300 x 50), whose value and ValueChanged it
// passes on. A Value written by the owner comes back as ValueChanged when it
// differs.

#include <QWidget>
#include <functional>

class clsMiniPrompterSlider;

class ccMiniSlider : public QWidget {
public:
    explicit ccMiniSlider(QWidget* parent = nullptr);

    double Value();
    // Stores the value, hands it to the slider and redraws it.
    void setValue(double value);

    clsMiniPrompterSlider* clsMiniPrompterSlider1() const { return m_slider; }

    std::function<void()> ValueChanged;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void clsMiniPrompterSlider1_ValueChanged();

    clsMiniPrompterSlider* m_slider = nullptr;
    double mValue = 0;
};
