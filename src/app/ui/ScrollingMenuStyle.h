#pragma once
// The style of a menu too long for the screen: it keeps one column within
// the screen and scrolls (arrows at its ends, the wheel), where the desktop
// style would open more columns side by side, wider than the screen. Every
// other answer is the application style's. The menu that takes it owns it.

#include <QProxyStyle>

class ScrollingMenuStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit ScrollingMenuStyle(QObject* owner);

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};
