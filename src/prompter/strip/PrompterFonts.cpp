// The strip's named fonts from the bundled font file.

#include "prompter/strip/PrompterFonts.h"

#include "platform/draw/Graphics.h"

#include <QFontDatabase>
#include <QStringList>

namespace PrompterFonts {

// Resolves the strip's font names onto a Graphics. apply sends the two reserved names through
// family, which registers the bundled font with Qt on first use and keeps the resulting name for
// the whole run.
QString family()
{
    static const QString loaded = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/DejaVuSans.ttf"));
        // A failed registration returns a negative id; the static keeps that outcome too, so it is
        // not tried again.
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        return families.isEmpty() ? QStringLiteral("DejaVu Sans") : families.front();
    }();
    return loaded;
}

void apply(Graphics& g, const QString& name, double size)
{
    if (name == QLatin1String("System")) {
        g.setTextFont(family());
        g.setTextSize(size > 0 ? size : SystemSize);
    } else if (name == QLatin1String("SmallSystem")) {
        g.setTextFont(family());
        g.setTextSize(size > 0 ? size : SmallSystemSize);
    } else {
        g.setTextFont(name);
        g.setTextSize(size);
    }
    // Styles left by earlier drawing would otherwise carry over; set bold or italic after apply,
    // not before.
    g.setBold(false);
    g.setItalic(false);
    g.setUnderline(false);
}

} // namespace PrompterFonts
