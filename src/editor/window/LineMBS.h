#pragma once
// A one-pixel horizontal line of a colour (black until told otherwise).

#include "platform/draw/Canvas.h"
#include "platform/draw/Color.h"

#include <functional>

class LineMBS : public Canvas {
    Q_OBJECT
public:
    explicit LineMBS(QWidget* parent = nullptr);

    Color LineColor() const { return m_color; }
    void setLineColor(Color color);

    // Raised once, when the line is first shown.
    std::function<void(LineMBS*)> opened;

    void Event_Open() override;
    void Event_Paint(Graphics& g) override;

private:
    Color m_color{0x000000};
};
