// Draws the script editor's named button pictures into resources/images/
// from DejaVu glyphs (and a few plain shapes): light grey on transparent for
// the normal look, green for the pressed look ("_g"), at 1x (".png") and at
// 2x ("@2x.png"). The three colour-button templates carry a block of exact
// RGB(26, 25, 25) that the editor recolours; they are drawn without
// antialiasing there so every key pixel is exact.
//
// Build and run through scripts/make_editor_icons.sh.

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <cstdio>
#include <functional>

namespace {

const QColor kLight(226, 228, 231);
const QColor kGreen(96, 200, 110);
// Painted as the last step of a template and with smoothing already off; a blended edge pixel
// would no longer equal this value.
const QColor kKey(0x1A, 0x19, 0x19);

// These three are shared by the functions below. main settles both folders before it loads a font
// or draws a picture.
QString outDir;
// Ends in a slash because fontFamily joins the file name straight onto it; main adds one to a
// folder given as an argument.
QString fontDir = QStringLiteral("/usr/share/fonts/truetype/dejavu/");
// Missing fonts, missing glyphs and failed writes are counted here instead of stopping the run, so
// one run reports them together; main turns the total into the exit status.
int failures = 0;

// Registers one font file with the application and returns the family name Qt gives it, which
// needs a living QGuiApplication. A file that cannot be loaded is counted and a fixed family name
// returned, so the drawing still goes on.
QString fontFamily(const QString& file)
{
    const int id = QFontDatabase::addApplicationFont(fontDir + file);
    if (id < 0) {
        std::fprintf(stderr, "cannot load %s\n", qPrintable(fontDir + file));
        ++failures;
        return QStringLiteral("DejaVu Sans");
    }
    return QFontDatabase::applicationFontFamilies(id).value(0);
}

// Family names, filled in by main before the first icon. The drawing functions read them when they
// run, not when they are built.
struct Glyphs {
    QString sans, bold, serifItalic;
} fonts;

// Draws the text centred in the rectangle at the pixel size; the glyphs must
// all be in the font (a missing one is reported and fails the run).
void glyph(QPainter& p, const QRectF& r, const QString& text, const QString& family, double px, const QColor& c,
           bool bold = false, bool italic = false)
{
    QFont f(family);
    // The size is rounded to the nearest whole pixel: 8.5 at 1x becomes 9, and at 2x it is exactly
    // 17. The lower bound of 1 is there because Qt refuses a pixel size of zero.
    f.setPixelSize(qMax(1, int(px + 0.5)));
    // A family name alone does not choose the face, so callers that pass fonts.bold or
    // fonts.serifItalic set the matching flag as well.
    f.setBold(bold);
    f.setItalic(italic);
    // Without this Qt would borrow a missing symbol from another font, and the picture would
    // depend on the fonts installed on the machine.
    f.setStyleStrategy(QFont::NoFontMerging);
    const QRawFont raw = QRawFont::fromFont(f);
    // Goes by UTF-16 units, which is enough for symbols up to U+FFFF. Spaces are passed over, as
    // they leave no mark. A missing glyph is counted, yet the text is still drawn.
    for (const QChar ch : text)
        if (!ch.isSpace() && !raw.supportsCharacter(ch)) {
            std::fprintf(stderr, "glyph U+%04X missing in %s\n", ch.unicode(), qPrintable(family));
            ++failures;
        }
    p.setFont(f);
    p.setPen(c);
    // Centring uses the font's line height and advance widths, not the inked shape. That is why
    // several callers pass a rectangle shifted by a few units to make a symbol look centred.
    p.drawText(r, Qt::AlignCenter, text);
}

using Draw = std::function<void(QPainter&, double s, const QColor& c)>;

// Writes into outDir, which must exist by now since QImage::save creates no folders. A failed
// write is counted and the remaining pictures are still tried.
void save(const QImage& img, const QString& name)
{
    if (!img.save(outDir + QLatin1Char('/') + name, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
        ++failures;
    }
}

// Width and height are given in 1x units, so 24 by 24 at scale 2 makes an image of 48 by 48
// pixels. The painter itself is not scaled: each drawing function receives s and must multiply its
// own coordinates, pen widths and font sizes by it.
QImage render(int w, int h, double s, const QColor& c, const Draw& draw, bool antialias = true)
{
    QImage img(int(w * s), int(h * s), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is drawn on it.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, antialias);
    p.setRenderHint(QPainter::TextAntialiasing, antialias);
    draw(p, s, c);
    // Finishes painting before the image is handed to the caller.
    p.end();
    return img;
}

// name.png, name_g.png and, with doubled, their @2x twins. `pressedName`
// names the pressed picture where it is not name + "_g".
void icon(const QString& name, int w, int h, const Draw& draw, bool doubled = true, QString pressedName = {})
{
    // An explicit pressed name is used as it stands, so it must carry its own "_g" but no file
    // extension.
    if (pressedName.isEmpty())
        pressedName = name + QStringLiteral("_g");
    for (double s : {1.0, 2.0}) {
        if (s > 1 && !doubled)
            continue;
        const QString suffix = s > 1 ? QStringLiteral("@2x.png") : QStringLiteral(".png");
        save(render(w, h, s, kLight, draw), name + suffix);
        save(render(w, h, s, kGreen, draw), pressedName + suffix);
    }
}

// Builds a drawing function that centres one text in the whole picture. The family is kept as a
// pointer, so it must outlive the returned function; the callers pass members of the global fonts.
// A null pointer means fonts.sans.
Draw text(const QString& t, double px, bool bold = false, const QString* family = nullptr, bool italic = false)
{
    return [=](QPainter& p, double s, const QColor& c) {
        // The device size already includes the scale, so here only the font size is multiplied by
        // s.
        glyph(p, QRectF(0, 0, p.device()->width(), p.device()->height()), t, family ? *family : fonts.sans, px * s, c,
              bold, italic);
    };
}

// Four text lines of the given alignment (0 left, 1 centre, 2 right).
Draw lines(int align)
{
    return [=](QPainter& p, double s, const QColor& c) {
        const double widths[] = {16, 11, 16, 9};
        for (int i = 0; i < 4; ++i) {
            const double w = widths[i];
            // The lines keep within x 4 to 20 of a 24-unit picture. The second one, 11 wide,
            // starts at 4 when left aligned, at 12 - 5.5 = 6.5 when centred and at 20 - 11 = 9
            // when right aligned.
            const double x = align == 0 ? 4 : align == 1 ? 12 - w / 2 : 20 - w;
            // The tops of the four lines are at 6, 9.5, 13 and 16.5.
            p.fillRect(QRectF(x * s, (6 + i * 3.5) * s, w * s, 1.6 * s), c);
        }
    };
}

// A template: a glyph or shape in the light colour with the colour key in a
// block that the editor recolours.
void colourTemplate(const QString& name, const std::function<void(QPainter&, const QColor&)>& light)
{
    // Goes round icon() because a template has no 2x twin. Rendering starts with antialiasing on,
    // so the callback must switch it off itself before it fills the key block.
    for (bool pressed : {false, true}) {
        const QColor c = pressed ? kGreen : kLight;
        // The wrapper drops the scale, which is 1 here, so template callbacks use plain pixel
        // coordinates.
        QImage img = render(24, 24, 1, c, [&](QPainter& p, double, const QColor& col) { light(p, col); });
        save(img, name + (pressed ? QStringLiteral("_g.png") : QStringLiteral(".png")));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the application object, whose constructor picks the platform plugin.
    // Offscreen lets the tool run without a display, and it replaces any value set in the
    // environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The first argument is the output folder and the second the font folder. Without the first,
    // the path is relative to the current directory.
    outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("resources/images");
    if (argc > 2)
        fontDir = QString::fromLocal8Bit(argv[2]) + QLatin1Char('/');
    // Creates missing parent folders too. If the folder cannot be made, the saves below fail and
    // are counted.
    QDir().mkpath(outDir);
    fonts.sans = fontFamily(QStringLiteral("DejaVuSans.ttf"));
    fonts.bold = fontFamily(QStringLiteral("DejaVuSans-Bold.ttf"));
    fonts.serifItalic = fontFamily(QStringLiteral("DejaVuSerif-Italic.ttf"));

    // Home palette.
    icon(QStringLiteral("HOME_Bold"), 24, 24, text(QStringLiteral("B"), 17, true, &fonts.bold));
    icon(QStringLiteral("HOME_Italic"), 24, 24, text(QStringLiteral("I"), 18, false, &fonts.serifItalic, true));
    // The letter's box is moved up by 2 units, putting its centre at y 10, to leave room for the
    // line from 19 to 20.5.
    icon(QStringLiteral("HOME_Underline"), 24, 24, [](QPainter& p, double s, const QColor& c) {
        glyph(p, QRectF(0, -2 * s, 24 * s, 24 * s), QStringLiteral("U"), fonts.sans, 16 * s, c);
        p.fillRect(QRectF(6 * s, 19 * s, 12 * s, 1.5 * s), c);
    });
    icon(QStringLiteral("HOME_ChangeCase"), 24, 24, text(QStringLiteral("Aa"), 13));
    icon(QStringLiteral("PROMPTER_DropDownArrow02"), 16, 16, text(QStringLiteral("\u25BE"), 14));
    icon(QStringLiteral("HOME_LeftJustified"), 24, 24, lines(0));
    icon(QStringLiteral("HOME_Centered"), 24, 24, lines(1));
    icon(QStringLiteral("HOME_RightJustified"), 24, 24, lines(2));
    // The pressed picture keeps its historical spelling.
    icon(QStringLiteral("HOME_ParagraphSpacing"), 24, 24, text(QStringLiteral("\u00B6"), 17), true,
         QStringLiteral("HOME_ParagraghSpacing_g"));
    icon(QStringLiteral("HOME_Bookmark"), 24, 24, text(QStringLiteral("\u2691"), 17));
    // Neither sheet is filled, so both outlines stay visible where they overlap.
    icon(QStringLiteral("HOME_Copy"), 24, 24, [](QPainter& p, double s, const QColor& c) {
        p.setPen(QPen(c, 1.5 * s));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(4.5 * s, 4.5 * s, 10 * s, 12 * s));
        p.drawRect(QRectF(9.5 * s, 8.5 * s, 10 * s, 12 * s));
    });
    icon(QStringLiteral("HOME_Cut"), 24, 24, text(QStringLiteral("\u2702"), 18));
    icon(QStringLiteral("HOME_Paste"), 24, 24, [](QPainter& p, double s, const QColor& c) {
        p.setPen(QPen(c, 1.5 * s));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(5.5 * s, 5.5 * s, 13 * s, 15 * s), 1.5 * s, 1.5 * s);
        // The clip is filled after the outline and covers the middle of its top edge: it spans y
        // 3.5 to 7.5 and the edge lies at 5.5.
        p.fillRect(QRectF(9 * s, 3.5 * s, 6 * s, 4 * s), c);
        p.fillRect(QRectF(8.5 * s, 11 * s, 7 * s, 1.3 * s), c);
        p.fillRect(QRectF(8.5 * s, 14.5 * s, 7 * s, 1.3 * s), c);
    });
    icon(QStringLiteral("HOME_Undo"), 24, 24, text(QStringLiteral("\u21B6"), 19));
    icon(QStringLiteral("HOME_Redo"), 24, 24, text(QStringLiteral("\u21B7"), 19));
    icon(QStringLiteral("HOME_Find"), 24, 24, [](QPainter& p, double s, const QColor& c) {
        p.setPen(QPen(c, 2 * s));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(4 * s, 4 * s, 10 * s, 10 * s));
        p.setPen(QPen(c, 3 * s, Qt::SolidLine, Qt::RoundCap));
        // The lens is centred at (9, 9) with radius 5, so it meets the diagonal near 12.5;
        // starting the handle at 13 joins it to the ring without entering the glass.
        p.drawLine(QPointF(13 * s, 13 * s), QPointF(19 * s, 19 * s));
    });
    icon(QStringLiteral("HOME_Replace"), 24, 24, text(QStringLiteral("\u21C4"), 18));
    // The markup arrow button spans the four swatches; its picture is wider
    // than tall, so the editor keeps its size.
    {
        // Rendered directly, since one light picture at 1x is wanted. The word is centred in x 0
        // to 84 and the arrow in 80 to 96; the two boxes overlap slightly.
        QImage img = render(97, 17, 1, kLight, [](QPainter& p, double, const QColor& c) {
            glyph(p, QRectF(0, 0, 84, 17), QStringLiteral("MARKUP"), fonts.sans, 9, c);
            glyph(p, QRectF(80, 0, 16, 17), QStringLiteral("\u25BE"), fonts.sans, 12, c);
        });
        save(img, QStringLiteral("HOME_ColorsArrow.png"));
    }

    // Setup palette.
    icon(QStringLiteral("PROMPTER_Prompter"), 48, 48, [](QPainter& p, double s, const QColor& c) {
        p.setPen(QPen(c, 2.5 * s));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(3 * s, 3 * s, 42 * s, 42 * s));
        // The triangle's box runs from x 4 to 48, so its centre is at 26, 2 units right of the
        // circle's centre.
        glyph(p, QRectF(4 * s, 0, 44 * s, 48 * s), QStringLiteral("\u25B6"), fonts.sans, 26 * s, c);
    });
    icon(QStringLiteral("PROMPTER_Margins"), 24, 24, [](QPainter& p, double s, const QColor& c) {
        p.fillRect(QRectF(3 * s, 4 * s, 1.5 * s, 16 * s), c);
        p.fillRect(QRectF(19.5 * s, 4 * s, 1.5 * s, 16 * s), c);
        glyph(p, QRectF(0, 0, 24 * s, 24 * s), QStringLiteral("\u2194"), fonts.sans, 15 * s, c);
    });
    icon(QStringLiteral("PROMPTER_LineSpacing"), 24, 24, [](QPainter& p, double s, const QColor& c) {
        // The arrow keeps to the left 10 units; the three lines start at x 11, with tops at 6,
        // 11.5 and 17.
        glyph(p, QRectF(0, 0, 10 * s, 24 * s), QStringLiteral("\u2195"), fonts.sans, 16 * s, c);
        for (int i = 0; i < 3; ++i)
            p.fillRect(QRectF(11 * s, (6 + i * 5.5) * s, 10 * s, 1.6 * s), c);
    });
    icon(QStringLiteral("PROMPTER_CuePoints"), 24, 24, text(QStringLiteral("\u25B6"), 15));
    icon(QStringLiteral("PROMPTER_FlipV"), 24, 24, text(QStringLiteral("\u21C5"), 18));
    icon(QStringLiteral("PROMPTER_FlipH"), 24, 24, text(QStringLiteral("\u21C6"), 18));
    icon(QStringLiteral("PROMPTER_FullScreen"), 24, 24, [](QPainter& p, double s, const QColor& c) {
        p.setPen(QPen(c, 1.5 * s));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(3.5 * s, 5.5 * s, 17 * s, 13 * s));
        glyph(p, QRectF(0, 0, 24 * s, 24 * s), QStringLiteral("\u2197"), fonts.sans, 12 * s, c);
    });
    icon(QStringLiteral("PROMPTER_DualScreen"), 24, 24, [](QPainter& p, double s, const QColor& c) {
        p.setPen(QPen(c, 1.5 * s));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(2.5 * s, 6.5 * s, 9 * s, 8 * s));
        p.drawRect(QRectF(12.5 * s, 6.5 * s, 9 * s, 8 * s));
        // Each stand is centred under its screen: 5 to 9 under 2.5 to 11.5, and 15 to 19 under
        // 12.5 to 21.5.
        p.fillRect(QRectF(5 * s, 17 * s, 4 * s, 1.5 * s), c);
        p.fillRect(QRectF(15 * s, 17 * s, 4 * s, 1.5 * s), c);
    });
    icon(QStringLiteral("PROMPTER_ShowTimer"), 24, 24, text(QStringLiteral("\u25F7"), 18));
    icon(QStringLiteral("PROMPTER_Progress"), 24, 24, text(QStringLiteral("\u21BB"), 19));
    icon(QStringLiteral("PROMPTER_ControlSettings"), 24, 24, text(QStringLiteral("\u2699"), 19));
    icon(QStringLiteral("PROMPTER_TypeIncrease"), 24, 24, [](QPainter& p, double s, const QColor& c) {
        glyph(p, QRectF(0, 2 * s, 16 * s, 22 * s), QStringLiteral("A"), fonts.sans, 16 * s, c);
        glyph(p, QRectF(12 * s, 0, 12 * s, 14 * s), QStringLiteral("\u2191"), fonts.sans, 11 * s, c);
    });

    // The mini speed slider: its track and its thumb (always the 1x pictures).
    save(render(160, 8, 1, kLight, [](QPainter& p, double, const QColor& c) {
             p.setPen(QPen(c, 1));
             p.setBrush(QColor(30, 31, 33));
             // The half-pixel offsets put the 1-pixel pen exactly on whole pixel rows and columns,
             // which keeps the straight edges sharp despite antialiasing.
             p.drawRoundedRect(QRectF(0.5, 1.5, 159, 5), 2.5, 2.5);
             // Marks the exact middle of the 160-pixel track, from 79.5 to 80.5, so antialiasing
             // shares it between two pixel columns.
             p.fillRect(QRectF(79.5, 0, 1, 8), c);
         }),
         QStringLiteral("PROMPTER_SpeedScrollBar.png"));
    for (bool pressed : {false, true}) {
        const QColor c = pressed ? kGreen : kLight;
        save(render(12, 16, 1, c, [](QPainter& p, double, const QColor& col) {
                 // A five-sided pointer whose tip is at the bottom, at x 6, the middle of the
                 // 12-pixel width.
                 QPainterPath thumb;
                 thumb.moveTo(1, 1);
                 thumb.lineTo(11, 1);
                 thumb.lineTo(11, 10);
                 thumb.lineTo(6, 15);
                 thumb.lineTo(1, 10);
                 thumb.closeSubpath();
                 p.fillPath(thumb, col);
             }),
             pressed ? QStringLiteral("PROMPTER_SpeedScrollGauge_g.png") : QStringLiteral("PROMPTER_SpeedScrollGauge.png"));
    }

    // Colour-button templates (always the 1x pictures): the key block is
    // what the editor fills with the colour it shows.
    colourTemplate(QStringLiteral("PROMPTER_CueColors"), [](QPainter& p, const QColor& c) {
        // The raised box centres the symbol at y 8, clear of the key bar that starts at row 18.
        glyph(p, QRectF(0, -3, 24, 22), QStringLiteral("\u25B6"), fonts.sans, 13, c);
        // Switched off only after the glyph, which keeps its smooth edges. The bar is an integer
        // QRect and so fills whole pixels.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(QRect(3, 18, 18, 4), kKey);
    });
    colourTemplate(QStringLiteral("PROMPTER_BackgroundColor"), [](QPainter& p, const QColor& c) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(QRect(3, 3, 18, 18), c);
        // Painted over the light square, leaving a frame 2 pixels wide around the key block.
        p.fillRect(QRect(5, 5, 14, 14), kKey);
    });
    colourTemplate(QStringLiteral("PROMPTER_TypeColor"), [](QPainter& p, const QColor& c) {
        glyph(p, QRectF(0, -3, 24, 22), QStringLiteral("A"), fonts.bold, 15, c, true);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(QRect(3, 18, 18, 4), kKey);
    });

    // File tab and window.
    icon(QStringLiteral("FILE_Save"), 24, 24, text(QStringLiteral("\u21A7"), 19));
    icon(QStringLiteral("FILE_SaveAs"), 24, 24, [](QPainter& p, double s, const QColor& c) {
        // The arrow's centre moves left to x 9, making room for the smaller pencil centred at (17,
        // 16).
        glyph(p, QRectF(-3 * s, 0, 24 * s, 24 * s), QStringLiteral("\u21A7"), fonts.sans, 17 * s, c);
        glyph(p, QRectF(10 * s, 8 * s, 14 * s, 16 * s), QStringLiteral("\u270E"), fonts.sans, 12 * s, c);
    });
    icon(QStringLiteral("FILE_Open"), 24, 24, text(QStringLiteral("\u21A5"), 19));
    icon(QStringLiteral("FILE_Close"), 24, 24, text(QStringLiteral("\u2715"), 16));
    icon(QStringLiteral("FILE_Help"), 24, 24, [](QPainter& p, double s, const QColor& c) {
        p.setPen(QPen(c, 1.5 * s));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(2.5 * s, 2.5 * s, 19 * s, 19 * s));
        glyph(p, QRectF(0, 0, 24 * s, 24 * s), QStringLiteral("?"), fonts.bold, 14 * s, c, true);
    });
    icon(QStringLiteral("FILE_Info"), 24, 24, [](QPainter& p, double s, const QColor& c) {
        p.setPen(QPen(c, 1.5 * s));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(2.5 * s, 2.5 * s, 19 * s, 19 * s));
        glyph(p, QRectF(0, 0, 24 * s, 24 * s), QStringLiteral("i"), fonts.bold, 14 * s, c, true);
    });
    icon(QStringLiteral("VLIcon_ScriptListTab"), 24, 72, [](QPainter& p, double s, const QColor& c) {
        p.setPen(QPen(c, 1.2 * s));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(1.5 * s, 1.5 * s, 21 * s, 69 * s), 4 * s, 4 * s);
        glyph(p, QRectF(0, 2 * s, 24 * s, 16 * s), QStringLiteral("\u2630"), fonts.sans, 13 * s, c);
        p.save();
        // The origin moves to (12, 44) and the axes turn 90 degrees clockwise, so the word reads
        // downwards. Its 52 by 16 box then covers y 18 to 70 and x 4 to 20, below the list symbol
        // and inside the frame. The saved state is restored afterwards.
        p.translate(12 * s, 44 * s);
        p.rotate(90);
        glyph(p, QRectF(-26 * s, -8 * s, 52 * s, 16 * s), QStringLiteral("SCRIPTS"), fonts.bold, 8.5 * s, c, true);
        p.restore();
    });

    if (failures)
        std::fprintf(stderr, "%d failure(s)\n", failures);
    // A nonzero status tells the calling script that something was missing, even though the
    // pictures that could be written are in place.
    return failures ? 1 : 0;
}
