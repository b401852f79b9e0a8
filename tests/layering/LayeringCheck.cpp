// The layering check: reads every source file under a source root and reports
// each place where a file reaches against the order of the folders.
//
//   layering_check <source-root>
//
// Rules (docs/ARCHITECTURE.md explains them):
// - Source folders stack platform <- rtf <- textengine <- app <- prompter <-
//   editor <- preferences, support. A file includes only headers of its own
//   folder or of folders below it; preferences and support do not include
//   each other. Files directly in the root (main.cpp) may include anything.
// - The engine's folders stack core <- items <- paragraph <- pages <- document
//   <- undo <- view in the same way. Three back-reference headers may be
//   included upward, from .cpp files only: every object reaches its view and
//   its document, an item reaches its paragraph (see kBackReferences).
// - The prompter's rooms stack screens <- strip <- engine <- gl, direct <-
//   paths <- windows in the same way; two back-reference headers may be
//   included upward from .cpp files: the strip reads its engine, and the
//   engine's fit-to-time command opens its dialog (see
//   kPrompterBackReferences). The two ways of drawing (gl/, direct/) stand
//   side by side and never include each other, nor does the one's path in
//   paths/ include the other; the windows reach them only through the
//   drawing paths of paths/ (kPrompterSealedRooms).
// - The platform layer holds three rooms: text/ (strings, metrics, shaping,
//   boundaries, bidirectional order), draw/ (painting, pictures, canvases,
//   printing) and system/ (files, timers, threads, desktop services). text/
//   and system/ never include draw/; draw/ reaches text/ through two headers,
//   platform/text/TextMetrics.h and platform/text/ShapedText.h (the glyphs a
//   text was measured with, which drawing draws) (kDrawDoorsIntoText).
// - QPainter (and its helpers) appears only in platform/draw/.
// - Widget and user-interaction classes of Qt (and QImage, whose pixels belong
//   to platform/draw/Picture) appear neither in rtf/ nor in the engine outside view/.
//
// Every include form is read: "..." and <...> alike (an angle-bracket path
// that starts with one of the source folders is the tree's own header).
//
// Each violation is printed as "file:line: what: why". The exit status is 0
// for a clean tree, 1 when something was found and 2 for a wrong call.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Rank of each source folder; a file may include from a lower rank only.
const std::map<std::string, int> kFolderRanks = {
    {"platform", 0}, {"rtf", 1},    {"textengine", 2},  {"app", 3},
    {"prompter", 4}, {"editor", 5}, {"preferences", 6}, {"support", 6},
};
const char* const kFolderOrder = "platform <- rtf <- textengine <- app <- prompter <- editor <- preferences, support";

// The rooms of the platform layer, and the headers of text/ that draw/ may
// include (the text type comes with them).
const std::set<std::string> kPlatformRooms = {"text", "draw", "system"};
const std::set<std::string> kDrawDoorsIntoText = {"platform/text/TextMetrics.h", "platform/text/ShapedText.h"};
const char* const kDrawDoorsShown = "platform/text/TextMetrics.h and platform/text/ShapedText.h";

// Rank of each folder of the engine; the same rank or lower may be included.
const std::map<std::string, int> kEngineRanks = {
    {"core", 0}, {"items", 1}, {"paragraph", 2}, {"pages", 3}, {"document", 4}, {"undo", 5}, {"view", 6},
};
const char* const kEngineOrder = "core <- items <- paragraph <- pages <- document <- undo <- view";

// Headers that engine .cpp files below them may include: the back references
// the engine's objects hold. The folders named may use the header (empty: all).
struct BackReference {
    std::string header;
    std::set<std::string> fromFolders;
    const char* reason;
};
const std::vector<BackReference> kBackReferences = {
    {"textengine/view/FormattedText.h", {}, "every object calls back into its text view"},
    {"textengine/document/FTDocument.h", {}, "every object reaches its document"},
    {"textengine/paragraph/FTParagraph.h", {"items"}, "an item reaches its paragraph"},
};

// Rank of each room of the prompter, and the headers rooms below them may
// include from .cpp files.
const std::map<std::string, int> kPrompterRanks = {
    {"screens", 0}, {"strip", 1}, {"engine", 2}, {"gl", 3}, {"direct", 3}, {"paths", 4}, {"windows", 5},
};
const char* const kPrompterOrder = "screens <- strip <- engine <- gl, direct <- paths <- windows";
// Rooms a room (or the files of it whose names start so) may not include
// although they sit below it or beside it.
struct SealedRooms {
    std::string room;
    std::string filePrefix;  // empty: every file of the room
    std::set<std::string> sealed;
    const char* why;
};
const std::vector<SealedRooms> kPrompterSealedRooms = {
    {"windows", "", {"gl", "direct"}, "prompter/windows/ reaches the drawing only through prompter/paths/"},
    {"gl", "", {"direct"}, "the two drawing paths stand apart: each draws the engine's frame on its own"},
    {"direct", "", {"gl"}, "the two drawing paths stand apart: each draws the engine's frame on its own"},
    {"paths", "PrompterGLPath", {"direct"}, "the two drawing paths stand apart: the OpenGL path uses no direct drawing"},
    {"paths", "PrompterDirectPath", {"gl"}, "the two drawing paths stand apart: the direct path uses no OpenGL drawing"},
};
const std::vector<BackReference> kPrompterBackReferences = {
    {"prompter/engine/clsPrompter.h", {"strip"}, "the strip reads and steers its engine"},
    {"prompter/windows/winTime.h", {"engine"}, "the fit-to-time command opens its dialog"},
};

// The folders that stack rooms of their own, in an order.
struct RoomOrder {
    const std::map<std::string, int>& ranks;
    const char* order;
    const std::vector<BackReference>& backReferences;
    const char* what;  // how a room is named in a report
};
const std::map<std::string, RoomOrder> kRoomOrders = {
    {"textengine", {kEngineRanks, kEngineOrder, kBackReferences, "engine folder"}},
    {"prompter", {kPrompterRanks, kPrompterOrder, kPrompterBackReferences, "prompter room"}},
};

// Qt classes that draw: platform/draw/Graphics is the only code that touches them.
bool isPainterName(const std::string& word) { return word.rfind("QPainter", 0) == 0; }

// Widget, window and user-interaction classes of Qt, and the image classes
// whose pixels are platform/draw/Picture's business.
const std::set<std::string> kWidgetNames = {
    "QtWidgets",       "QWidget",         "QApplication",     "QGuiApplication", "qApp",
    "QMainWindow",     "QDialog",         "QMessageBox",      "QFileDialog",     "QMenu",
    "QMenuBar",        "QAction",         "QActionGroup",     "QToolTip",        "QCursor",
    "QClipboard",      "QMimeData",       "QDrag",            "QScrollBar",      "QAbstractScrollArea",
    "QScrollArea",     "QWindow",         "QScreen",          "QKeyEvent",       "QMouseEvent",
    "QWheelEvent",     "QFocusEvent",     "QInputMethodEvent", "QContextMenuEvent", "QDragEnterEvent",
    "QDragMoveEvent",  "QDragLeaveEvent", "QDropEvent",       "QPaintEvent",     "QResizeEvent",
    "QImage",          "QPixmap",         "QImageReader",     "QImageWriter",    "QRgb",
};

struct Violation {
    std::string file;
    int line;
    std::string what;
};

// The file's text with comments and the contents of string and character
// literals blanked (line breaks kept), so that names in them are not read
// as code. Quoted include paths are kept: they are read separately.
std::string codeOnly(const std::string& text)
{
    std::string out = text;
    enum { Code, Line, Block, String, Char } state = Code;
    bool include = false;  // inside the quoted path of an #include line
    for (size_t i = 0; i < out.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        switch (state) {
        case Code:
            if (c == '/' && next == '/') {
                state = Line;
                out[i] = ' ';
            } else if (c == '/' && next == '*') {
                state = Block;
                out[i] = out[i + 1] = ' ';
                ++i;
            } else if (c == '"') {
                // Keep the path of #include "..." so that it can be checked.
                const size_t lineStart = text.rfind('\n', i) == std::string::npos ? 0 : text.rfind('\n', i) + 1;
                std::string before = text.substr(lineStart, i - lineStart);
                before.erase(std::remove_if(before.begin(), before.end(), ::isspace), before.end());
                include = before == "#include";
                state = String;
            } else if (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(text[i - 1])))) {
                state = Char;  // a digit separator (1'000) is no literal
            }
            break;
        case Line:
            if (c == '\n')
                state = Code;
            else
                out[i] = ' ';
            break;
        case Block:
            if (c == '*' && next == '/') {
                out[i] = out[i + 1] = ' ';
                ++i;
                state = Code;
            } else if (c != '\n') {
                out[i] = ' ';
            }
            break;
        case String:
        case Char:
            if (c == '\\' && next != '\n') {
                if (!include)
                    out[i] = out[i + 1] = ' ';
                ++i;
            } else if ((state == String && c == '"') || (state == Char && c == '\'') || c == '\n') {
                state = Code;
                include = false;
            } else if (!include) {
                out[i] = ' ';
            }
            break;
        }
    }
    return out;
}

bool isHeader(const fs::path& file)
{
    const std::string ext = file.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".hh";
}

bool isSource(const fs::path& file)
{
    const std::string ext = file.extension().string();
    return isHeader(file) || ext == ".cpp" || ext == ".cc" || ext == ".cxx";
}

// The first and second folder of a path relative to the root ("" if none).
std::pair<std::string, std::string> foldersOf(const fs::path& relative)
{
    std::vector<std::string> parts;
    for (const fs::path& part : relative)
        parts.push_back(part.string());
    const std::string top = parts.size() > 1 ? parts[0] : "";
    const std::string sub = parts.size() > 2 ? parts[1] : "";
    return {top, sub};
}

class Checker {
public:
    // Files are shown under the root as it was given, so that a path printed
    // from the build folder still leads to the file.
    Checker(fs::path root, std::string shownRoot) : root(std::move(root)), shownRoot(std::move(shownRoot)) {}

    void checkFile(const fs::path& file)
    {
        const fs::path relative = file.lexically_relative(root);
        const auto [top, sub] = foldersOf(relative);
        std::ifstream in(file, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        const std::string code = codeOnly(buffer.str());
        const std::string shown = shownRoot + relative.generic_string();

        if (!top.empty() && !kFolderRanks.count(top)) {
            report(shown, 1, "folder " + top + "/ is not in the layer order: add it to the order (" +
                                 std::string(kFolderOrder) + ") before putting code there");
            return;
        }
        if (top == "platform" && !kPlatformRooms.count(sub) && isSource(file)) {
            report(shown, 1, "platform/ keeps its code in its rooms text/, draw/ and system/; '" + sub +
                                 "' is none of them");
            return;
        }
        if (const auto rooms = kRoomOrders.find(top);
            rooms != kRoomOrders.end() && !rooms->second.ranks.count(sub) && isSource(file)) {
            report(shown, 1, std::string(rooms->second.what) + " '" + sub + "' is not in the order (" +
                                 rooms->second.order + ")");
            return;
        }

        std::istringstream lines(code);
        std::string line;
        int number = 0;
        while (std::getline(lines, line)) {
            ++number;
            checkInclude(file, shown, top, sub, number, line);
            checkNames(shown, top, sub, number, line);
        }
    }

    int finish() const
    {
        for (const Violation& v : violations)
            std::cout << v.file << ":" << v.line << ": " << v.what << "\n";
        std::cout << violations.size() << (violations.size() == 1 ? " violation" : " violations") << " of the layering\n";
        return violations.empty() ? 0 : 1;
    }

private:
    void report(const std::string& file, int line, const std::string& what) { violations.push_back({file, line, what}); }

    // A path that starts with one of the source folders, normalised; else "".
    static std::string resolveFromRoot(const std::string& path)
    {
        const fs::path asWritten(path);
        const std::string first = asWritten.begin() == asWritten.end() ? "" : asWritten.begin()->string();
        return kFolderRanks.count(first) ? asWritten.lexically_normal().generic_string() : "";
    }

    // The included path relative to the root, or "" for a header from outside.
    std::string resolve(const fs::path& file, const std::string& path) const
    {
        const fs::path asWritten(path);
        if (std::string fromRoot = resolveFromRoot(path); !fromRoot.empty())
            return fromRoot;
        // A path relative to the including file, if it lands inside the root.
        const fs::path beside = (file.parent_path() / asWritten).lexically_normal();
        const fs::path relative = beside.lexically_relative(root);
        if (relative.empty() || *relative.begin() == "..")
            return "";
        if (!fs::exists(beside))
            return "";
        return relative.generic_string();
    }

    void checkInclude(const fs::path& file, const std::string& shown, const std::string& top, const std::string& sub,
                      int number, const std::string& line)
    {
        size_t i = line.find_first_not_of(" \t");
        if (i == std::string::npos || line[i] != '#')
            return;
        i = line.find_first_not_of(" \t", i + 1);
        if (i == std::string::npos || line.compare(i, 7, "include") != 0)
            return;
        const size_t open = line.find_first_of("\"<", i + 7);
        if (open == std::string::npos)
            return;
        const bool angle = line[open] == '<';
        const size_t close = line.find(angle ? '>' : '"', open + 1);
        if (close == std::string::npos)
            return;
        // An angle-bracket path is searched for on the include path only,
        // never beside the file: the tree's own when it starts with a folder.
        const std::string written = line.substr(open + 1, close - open - 1);
        const std::string target = angle ? resolveFromRoot(written) : resolve(file, written);
        if (target.empty() || top.empty())
            return;  // outside the tree, or a file in the root (main.cpp) that may include anything
        const auto [targetTop, targetSub] = foldersOf(fs::path(target));

        if (targetTop != top) {
            const auto found = kFolderRanks.find(targetTop);
            if (found == kFolderRanks.end()) {
                report(shown, number, "includes " + target + ": that folder is not in the layer order");
            } else if (found->second >= kFolderRanks.at(top)) {
                report(shown, number,
                       "includes " + target + ": " + top + "/ sits below " + targetTop + "/ in the layer order (" +
                           kFolderOrder + "); a folder includes only from the folders below it");
            }
            return;
        }
        if (top == "platform") {
            checkPlatformInclude(shown, sub, targetSub, target, number);
            return;
        }
        const auto rooms = kRoomOrders.find(top);
        if (rooms == kRoomOrders.end() || targetSub == sub)
            return;
        const RoomOrder& order = rooms->second;
        const auto found = order.ranks.find(targetSub);
        if (found == order.ranks.end()) {
            report(shown, number, "includes " + target + ": that " + order.what + " is not in the order");
            return;
        }
        if (found->second <= order.ranks.at(sub)) {
            if (top != "prompter")
                return;
            const std::string name = file.filename().string();
            for (const SealedRooms& rule : kPrompterSealedRooms)
                if (rule.room == sub && rule.sealed.count(targetSub) && name.rfind(rule.filePrefix, 0) == 0)
                    report(shown, number, "includes " + target + ": " + rule.why);
            return;
        }
        for (const BackReference& back : order.backReferences) {
            if (back.header != target)
                continue;
            if (isHeader(file)) {
                report(shown, number,
                       "includes " + target + " from a header: back references (" + back.reason +
                           ") are included from .cpp files only; a header declares the class forward");
                return;
            }
            if (back.fromFolders.empty() || back.fromFolders.count(sub))
                return;
        }
        report(shown, number,
               "includes " + target + ": " + order.what + " " + sub + "/ sits below " + targetSub + "/ (" +
                   order.order +
                   "); move the code to the folder its needs allow, or see the back references in "
                   "docs/ARCHITECTURE.md");
    }

    // Inside the platform layer: text/ and system/ know nothing of drawing;
    // drawing reads text through its metrics alone.
    void checkPlatformInclude(const std::string& shown, const std::string& sub, const std::string& targetSub,
                              const std::string& target, int number)
    {
        if (targetSub == sub)
            return;
        if (targetSub == "draw") {
            report(shown, number,
                   "includes " + target + ": platform/" + sub + "/ never includes platform/draw/; drawing sits above "
                   "text and the system");
        } else if (sub == "draw" && targetSub == "text" && !kDrawDoorsIntoText.contains(target)) {
            report(shown, number,
                   "includes " + target + ": platform/draw/ reaches platform/text/ only through " +
                       kDrawDoorsShown);
        }
    }

    void checkNames(const std::string& shown, const std::string& top, const std::string& sub, int number,
                    const std::string& line)
    {
        const bool painterAllowed = top == "platform" && sub == "draw";
        const bool widgetsAllowed = !(top == "rtf" || (top == "textengine" && sub != "view"));
        std::set<std::string> seen;  // one report per name and line
        for (size_t i = 0; i < line.size();) {
            if (!(std::isalpha(static_cast<unsigned char>(line[i])) || line[i] == '_')) {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_'))
                ++end;
            const std::string word = line.substr(i, end - i);
            i = end;
            if (!seen.insert(word).second)
                continue;
            if (!painterAllowed && isPainterName(word)) {
                report(shown, number,
                       "uses " + word + ": only platform/draw/ draws with QPainter; draw through Graphics");
            } else if (!widgetsAllowed && kWidgetNames.count(word)) {
                report(shown, number,
                       "uses " + word + ": " + (top == "rtf" ? std::string("rtf/") : "the engine outside view/") +
                           " names no widget, input or image class of Qt; go through platform/ (Cursor, "
                           "MenuItem, DragData, Picture pixels)");
            }
        }
    }

    fs::path root;
    std::string shownRoot;
    std::vector<Violation> violations;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: layering_check <source-root>\n";
        return 2;
    }
    const fs::path root = fs::weakly_canonical(argv[1]);
    if (!fs::is_directory(root)) {
        std::cerr << "layering_check: no folder " << argv[1] << "\n";
        return 2;
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && isSource(entry.path()))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());

    std::string shownRoot = fs::path(argv[1]).generic_string();
    if (shownRoot.empty() || shownRoot.back() != '/')
        shownRoot += '/';
    Checker checker(root, shownRoot);
    for (const fs::path& file : files)
        checker.checkFile(file);
    return checker.finish();
}
