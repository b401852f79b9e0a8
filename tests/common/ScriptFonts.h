#pragma once
// Fonts for text beyond Latin, made known to Qt for the lifetime of the
// object and let go again, so that tests after it in the same program see
// only the tests' own font set: Noto Sans Devanagari (fonts-noto-core) and
// Droid Sans Fallback (fonts-droid-fallback: Latin, Han, kana, Hangul jamo),
// and any other Noto faces a case names.

#include <QFontDatabase>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <vector>

class ScriptFontsScope {
public:
    // The two above and the files of fonts-noto-core named, as
    // "NotoSansMyanmar-Regular.ttf".
    explicit ScriptFontsScope(std::initializer_list<const char*> notoFiles = {}) : wanted(2 + notoFiles.size())
    {
        for (const char* path : {"/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf",
                                 "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"})
            add(QString::fromLatin1(path));
        for (const char* file : notoFiles)
            add(QStringLiteral("/usr/share/fonts/truetype/noto/") + QString::fromLatin1(file));
    }
    ~ScriptFontsScope()
    {
        for (const int id : ids)
            QFontDatabase::removeApplicationFont(id);
    }
    ScriptFontsScope(const ScriptFontsScope&) = delete;
    ScriptFontsScope& operator=(const ScriptFontsScope&) = delete;

    // Whether every file was found.
    bool complete() const { return ids.size() == wanted; }
    // The family of Droid Sans Fallback as Qt names it.
    static QString hanFamily() { return QStringLiteral("Droid Sans Fallback"); }

private:
    void add(const QString& path)
    {
        const int id = QFontDatabase::addApplicationFont(path);
        if (id >= 0)
            ids.push_back(id);
    }

    std::vector<int> ids;
    size_t wanted;
};
