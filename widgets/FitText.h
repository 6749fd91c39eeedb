#pragma once

class QWidget;

// Widens the labels, check boxes and buttons placed at fixed positions in a
// window so that none cuts off its text in the current font (a larger system
// font, another language's glyphs, a longer translation). Their top-left
// corners stay where they are, but for one that would reach out of its
// window: that one grows to the left.
void widenToFitText(QWidget *window);
