/*
 * Wraps one clsMiniPrompterSlider, keeps it at the container's full size and passes its value and
 * change event on; mValue is a copy, refreshed from the slider whenever Value() is read.
 */
#include "editor/controls/ccMiniSlider.h"

#include "editor/controls/clsMiniPrompterSlider.h"

#include <QResizeEvent>

ccMiniSlider::ccMiniSlider(QWidget* parent) : QWidget(parent)
{
    resize(300, 50);
    m_slider = new clsMiniPrompterSlider(this);
    m_slider->setObjectName(QStringLiteral("clsMiniPrompterSlider1"));
    m_slider->setGeometry(0, 0, width(), height());
    m_slider->ValueChanged = [this] { clsMiniPrompterSlider1_ValueChanged(); };
}

double ccMiniSlider::Value()
{
    mValue = m_slider->Value();
    return mValue;
}

void ccMiniSlider::setValue(double value)
{
    mValue = value;
    m_slider->setValue(value);
    // The slider's own setValue does not redraw, so the thumb would stay at its old place.
    m_slider->update();
}

void ccMiniSlider::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_slider->setGeometry(0, 0, width(), height());
}

void ccMiniSlider::clsMiniPrompterSlider1_ValueChanged()
{
    if (ValueChanged)
        ValueChanged();
}
