#pragma once
// Display scale of a window: how many device pixels one pixel of the window
// has on the screen that shows it.

class QWidget;

// 2 on a double-resolution screen, 1 on an ordinary one and for no window.
float windowScale(const QWidget* window);
