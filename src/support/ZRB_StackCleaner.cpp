/*
 * Decodes recorded stack frames into readable method lines. Frames come from the exception itself,
 * if it also is a RecordedStack, or from a list, and each goes through CleanMangledFunction on its
 * own. That function splits the frame at "%", has ParseParams turn the two code fields into type
 * names, and then uses marker characters in the name to decorate or drop parameters. An empty line
 * means "drop this frame", and CleanStack leaves it out. Nothing is kept between calls but the
 * constant skip list.
 */
#include "support/ZRB_StackCleaner.h"

#include "platform/system/RecordedStack.h"

#include <utility>

namespace ZRB_StackCleaner {

namespace {

// Entries are compared with the whole encoded frame, so each must be spelled with its codes. Only
// the first entry has the three fields of a decodable frame; without it here, that frame would
// come out as a "Sub" line.
const QStringList& skipList()
{
    static const QStringList names = {
        "Kestrune._RuntimeRegisterAppObject%%o<Application>", "_NewAppInstance", "_Main", "% main",
        "Kestrune._RuntimeRun",
    };
    return names;
}

int digitValue(QChar c)
{
    return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : 0;
}

} // namespace

QStringList CleanStack(const std::exception& error)
{
    // The pointer form of the cast gives null, rather than throwing, for an exception that carries
    // no recorded stack.
    const auto* recorded = dynamic_cast<const RecordedStack*>(&error);
    return recorded ? CleanStack(recorded->frames()) : QStringList();
}

QStringList CleanStack(const std::vector<std::string>& frames)
{
    QStringList lines;
    for (const std::string& frame : frames) {
        const QString line = CleanMangledFunction(QString::fromStdString(frame));
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

// Reads one character at a time: a type letter selects a state, and the following characters
// complete the name. "A" and "&" come before their type, so they only note the index the next name
// will get and are applied after the loop. "&A2i4" notes index 0 twice, adds int32, and ends as
// "byref int32(,)". Unknown letters in the Start state are skipped.
QStringList ParseParams(const QString& codes)
{
    enum class State { Start, Signed, Unsigned, Object, Float, Array };
    State state = State::Start;
    QString collected;
    QStringList names;
    std::vector<std::pair<qsizetype, int>> arrays;
    std::vector<qsizetype> byReference;
    for (QChar c : codes) {
        switch (state) {
        case State::Start:
            if (c == u'i')
                state = State::Signed;
            else if (c == u'u')
                state = State::Unsigned;
            else if (c == u'o')
                state = State::Object;
            else if (c == u'f')
                state = State::Float;
            else if (c == u'A')
                state = State::Array;
            else if (c == u'b')
                names << QStringLiteral("boolean");
            else if (c == u's')
                names << QStringLiteral("string");
            else if (c == u'c')
                names << QStringLiteral("color");
            else if (c == u'&')
                byReference.push_back(names.size());
            break;
        case State::Object:
            // The name is added only at the closing ">", so an object code that is cut off yields
            // no name.
            if (c == u'>') {
                names << collected;
                collected.clear();
                state = State::Start;
            } else if (c != u'<') {
                collected += c;
            }
            break;
        case State::Signed:
            // The digit is a size in bytes: "i4" gives 4 * 8, int32.
            names << QStringLiteral("int") + QString::number(digitValue(c) * 8);
            state = State::Start;
            break;
        case State::Unsigned:
            names << QStringLiteral("uint") + QString::number(digitValue(c) * 8);
            state = State::Start;
            break;
        case State::Float:
            if (c == u'4')
                names << QStringLiteral("single");
            else if (c == u'8')
                names << QStringLiteral("double");
            // Any other size adds no name, but the character is still consumed.
            state = State::Start;
            break;
        case State::Array:
            arrays.emplace_back(names.size(), digitValue(c));
            state = State::Start;
            break;
        }
    }
    // A mark past the last name (codes that end early) has nothing to mark.
    for (const auto& [at, dimensions] : arrays)
        if (at < names.size())
            names[at] += QStringLiteral("(") + QString(std::max(dimensions - 1, 0), u',') + QStringLiteral(")");
    for (qsizetype at : byReference)
        if (at < names.size())
            names[at].prepend(QStringLiteral("byref "));
    return names;
}

// Example: "Window1.Resize%b%o<Window1>i4s" has the result boolean and the parameters Window1,
// int32 and string. The first equals the part of the name before the dot and is removed, leaving
// "Function Window1.Resize( int32, string ) as boolean".
QString CleanMangledFunction(const QString& frame)
{
    if (skipList().contains(frame))
        return {};
    const QStringList fields = frame.split(u'%');
    if (fields.size() < 3)
        return {};
    QString name = fields[0];
    QString resultType;
    if (!fields[1].isEmpty()) {
        const QStringList results = ParseParams(fields[1]);
        if (!results.isEmpty())
            resultType = results.last();
    }
    QStringList params = ParseParams(fields[2]);

    // With "$" the first parameter is kept and marked, so the receiver test must stay in the else
    // branch. Both come before the "=" and "*" steps, which mark the last of the parameters that
    // remain.
    if (name.contains(u'$')) {
        if (!params.isEmpty())
            params.first().prepend(QStringLiteral("extends "));
        name.remove(u'$');
    } else if (!params.isEmpty() && params.first() == name.section(u'.', 0, 0)) {
        params.removeFirst();  // the receiver of an instance method
    }
    if (name.contains(u'=')) {
        if (!params.isEmpty())
            params.last().prepend(QStringLiteral("assigns "));
        name.remove(u'=');
    }
    if (name.contains(u'*')) {
        if (!params.isEmpty())
            params.last().prepend(QStringLiteral("paramarray "));
        name.remove(u'*');
    }
    QString kind;
    if (name.contains(u'#')) {
        kind = QStringLiteral("Event");
        name.remove(u'#');
    } else {
        // Having no result type is what makes a method a "Sub", so this relies on resultType being
        // final by now.
        kind = resultType.isEmpty() ? QStringLiteral("Sub") : QStringLiteral("Function");
    }
    QString line = kind + u' ' + name + (params.isEmpty() ? QStringLiteral("()") : "( " + params.join(", ") + " )");
    if (!resultType.isEmpty())
        line += QStringLiteral(" as ") + resultType;
    return line;
}

} // namespace ZRB_StackCleaner
