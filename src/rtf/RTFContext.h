#pragma once
// The formatting and content of one piece of a document the RTF writer
// assembles: a paragraph, or one run (group) inside it. A context writes each
// attribute that holds a value of its own and never compares with the context
// around it: a run is one RTF group inside its paragraph, so whatever it sets
// ends with the group. The only words that switch an effect off open a group
// whose paragraph switched that effect on (through its named style, say) and
// which does not have it itself.

#include "platform/draw/Color.h"
#include "platform/text/Text.h"
#include "rtf/RTFAlignment.h"
#include "rtf/RTFWriterDictionary.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class RTFCharacterStyle;

class RTFWriter;

class RTFContext {
public:
    RTFContext();
    virtual ~RTFContext();
    RTFContext(const RTFContext&) = delete;
    RTFContext& operator=(const RTFContext&) = delete;

    // Appends a tab stop (inches); no sorting, duplicates kept.
    virtual void addTabStop(double position);
    // Lowered or raised script; the size (points) replaces the font size.
    virtual void setSubscript(int32_t size);
    virtual void setSuperscript(int32_t size);
    // A new context in its initial state, appended to this one's groups.
    virtual RTFContext& newSubcontext();

    // Enter the colours and font names that getRTF will ask the writer for,
    // of this context and all its groups, with empty values.
    virtual void findColors(RTFWriterDictionary& colors) const;
    virtual void findFontNames(RTFWriterDictionary& fonts) const;

    // The RTF words and text of this context followed by each group in
    // braces. Changes neither the context nor the writer.
    virtual std::string getRTF(const RTFWriter& writer) const;

    const std::vector<std::unique_ptr<RTFContext>>& subcontexts() const { return contextList; }

    double afterSpace = 0;                                   // inches
    RTFUtilities::RTFAlignment alignment = RTFUtilities::RTFAlignment::NotSet;
    Color backgroundColor;                                   // with useBackgroundColor
    double beforeSpace = 0;                                  // inches
    bool bold = false;
    Text characterStyleName;
    bool effectsComplete = false;                            // see RTFWriter::setEffectsComplete
    double firstIndent = 0;                                  // inches, negative hangs
    Text font;                                               // font name
    int32_t fontSize = 0;                                    // points
    Color foregroundColor;                                   // with useForegroundColor
    Text HyperLink;                                          // link target
    bool italic = false;
    double leftMargin = 0;                                   // inches
    double lineSpacing = 0;                                  // multiple of single spacing
    bool pageBreak = false;
    Color paragraphBackgroundColor;                          // with useParagraphBackgroundColor
    Text paragraphStyleName;
    std::string pictData;                                    // a whole RTF picture group
    double rightMargin = 0;                                  // inches
    int32_t scriptLevel = 0;                                 // > 0 raised, < 0 lowered
    bool strikeThrough = false;
    std::vector<double> tabstops;                            // inches, in the order added
    std::string text;                                        // already escaped for RTF
    bool underline = false;
    bool useBackgroundColor = false;
    bool useForegroundColor = false;
    bool useParagraphBackgroundColor = false;

private:
    // The effects this context's own words and named styles switch on.
    struct Inherited {
        bool bold, italic, underline, strikeThrough, textColor;
    };
    // The effects a named style switches on.
    static Inherited styleEffects(const RTFCharacterStyle& style);
    // The words that switch off what 'on' has and this context lacks.
    std::string offWords(const Inherited& on, const RTFWriter& writer) const;
    Inherited inheritedEffects(const RTFWriter& writer) const;

    std::vector<std::unique_ptr<RTFContext>> contextList;
};
