#pragma once
// The paragraph item of one tab character. It reaches from where it starts
// to the tab stop that line composition gave it, and is as tall as a
// character of the view's default font.

#include "textengine/items/FTObject.h"

class FTTab : public FTObject {
public:
    Kind itemKind() const override { return Kind::Tab; }
    FTTab(FormattedText* control, bool newId);
    FTTab(FormattedText* control, pugi::xml_node element, bool newId);

    // A copy of its own (with the same id): lines, clones and undo records
    // each hold their own tab, so trimming a line's copy never changes the
    // paragraph's tab.
    std::shared_ptr<FTBase> clone() override;

    int32_t getLength() const override { return 1; }
    Text getText(bool flag) const override { return U"\t"; }
    Text getText(int32_t start, int32_t end) const override { return U"\t"; }
    // The tab's single position always fits, also beyond the line's width.
    int32_t seekEndPosition(int32_t start, int32_t width) override { return 1; }
    void getXML(pugi::xml_document& xml, pugi::xml_node parent) override;
    // One group holding the tab's attributes and a tab character.
    void getRTF(RTFWriter& writer) override;

    // The stop, in inches from the start of the line's text; set by line composition.
    void setTabPosition(double position) { tabPosition = position; }
    double getTabPosition() const { return tabPosition; }

protected:
    double Event_Ascent(double scale) override;
    double Event_Height(double scale) override;
    double Event_Width(double scale, double x) override;
    double Event_PartialWidth(int32_t start, int32_t end, double scale, double x) override;
    void Event_PaintBackground(Graphics& g, int x, int y, int leftEdge, int rightEdge, double lineTop,
                               double lineHeight, bool printing, double scale) override;
    void Event_PaintForeground(Graphics& g, int x, int baseline, int leftEdge, int rightEdge, double spaceBefore,
                               double spaceAfter, bool printing, double scale) override;

private:
    // The tab's width in pixels when drawn at x.
    int32_t paintWidth(int x, int leftEdge, bool printing, double scale);

    double tabPosition = 0.0;
};
