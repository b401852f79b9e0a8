#pragma once
// Fonts for text beyond Latin, made known to Qt for the lifetime of the
// object and let go again, so that tests after it in the same program see
// only the tests' own font set: Noto Sans Devanagari (fonts-noto-core) and
// Droid Sans Fallback (fonts-droid-fallback: Latin, Han, kana, Hangul jamo).

#include <QFontDatabase>
#include <QString>
#include <QStringList>

#include <vector>

class ScriptFontsScope {
public:
    ScriptFontsScope()
    {
        for (const char* path : {"/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf",
                                 "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"}) {
            const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(path));
            if (id >= 0)
                ids.push_back(id);
        }
    }
    ~ScriptFontsScope()
    {
        for (const int id : ids)
            QFontDatabase::removeApplicationFont(id);
    }
    ScriptFontsScope(const ScriptFontsScope&) = delete;
    ScriptFontsScope& operator=(const ScriptFontsScope&) = delete;

    // Whether both files were found.
    bool complete() const { return ids.size() == 2; }
    // The family of Droid Sans Fallback as Qt names it.
    static QString hanFamily() { return QStringLiteral("Droid Sans Fallback"); }

private:
    std::vector<int> ids;
};
