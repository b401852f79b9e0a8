/*
 * Keeps a picture and its file name in memory between load and Save, and draws a scaled copy of
 * the picture. Both load and SelectImage replace the picture, drop the scaled copy and ask for a
 * repaint; the paint then has PreviewRect make the copy again. Code that sets m_picStandby
 * elsewhere must do the same, or the old preview stays. The static functions turn a picture into
 * storable text and back, and work without a pane.
 */
#include "preferences/ccStandbyImage.h"

#include "app/pictures/modGlobals.h"
#include "app/settings/ZRB_Preferences.h"
#include "app/settings/mPreferences.h"
#include "app/ui/EventCanvas.h"
#include "app/ui/ZRB.h"
#include "platform/draw/Graphics.h"
#include "platform/draw/Picture.h"
#include "platform/system/RegularFile.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>

// The filter only narrows what the dialog lists; whether the file holds a picture is settled by
// the reader in SelectImage.
std::function<QString(QWidget*)> ccStandbyImage::chooseFile = [](QWidget* parent) {
    return QFileDialog::getOpenFileName(parent, QString(), QString(),
                                        QStringLiteral("Pictures (*.jfif *.jpe *.jpeg *.jpg *.png)"));
};

ccStandbyImage::ccStandbyImage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("oStandbyImage"));
    resize(615, 363);

    m_chkStandby = new QCheckBox(QStringLiteral("Use Custom Standby Image"), this);
    m_chkStandby->setObjectName(QStringLiteral("chkStandby"));
    m_chkStandby->setGeometry(8, 0, 274, 20);

    m_cvsImage = new EventCanvas(this);
    m_cvsImage->setObjectName(QStringLiteral("cvsImage"));
    m_cvsImage->setGeometry(8, 29, 597, 293);
    m_cvsImage->setFocusPolicy(Qt::NoFocus);
    m_cvsImage->Paint = [this](Graphics& g) { cvsImage_Paint(g); };

    m_pbStandbySelect = new QPushButton(QStringLiteral("Select"), this);
    m_pbStandbySelect->setObjectName(QStringLiteral("pbStandbySelect"));
    m_pbStandbySelect->setGeometry(8, 334, 80, 20);
    m_pbStandbySelect->setAutoDefault(false);
    connect(m_pbStandbySelect, &QPushButton::clicked, this, [this] { pbStandbySelect_Action(); });

    // The placeholder of the form is emptied at once: load puts the name in.
    m_lblStandbyName = new QLabel(QString(), this);
    m_lblStandbyName->setObjectName(QStringLiteral("lblStandbyName"));
    m_lblStandbyName->setGeometry(100, 334, 505, 20);
    // A label left to itself guesses the format, and a file name that looks like markup would be
    // rendered instead of shown.
    m_lblStandbyName->setTextFormat(Qt::PlainText);
    m_lblStandbyName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    setTabOrder(m_chkStandby, m_pbStandbySelect);
}

ccStandbyImage::~ccStandbyImage() = default;

std::string ccStandbyImage::EncodePicture(const Picture& picture)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.image().save(&buffer, "PNG");
    const QByteArray base64 = png.toBase64();
    QByteArray lines;
    // The line feed goes before every line but the first, so the text does not end in one. For
    // example 100 bytes of PNG make 136 characters, split into lines of 76 and 60.
    for (qsizetype i = 0; i < base64.size(); i += 76) {
        if (i > 0)
            lines += '\n';
        lines += base64.mid(i, 76);
    }
    return lines.toStdString();
}

std::shared_ptr<Picture> ccStandbyImage::DecodePicture(const std::string& data)
{
    return modGlobals::PictureFromBase64(data);
}

std::shared_ptr<Picture> ccStandbyImage::CustomStandbyPicture()
{
    // The switch is looked at first, so the stored data is not decoded while the custom picture is
    // off.
    if (!mPreferences::CustomStandbyImageUse())
        return nullptr;
    return DecodePicture(mPreferences::CustomStandbyImageData());
}

// Drops a picture chosen since the last Save, as every field is taken from the settings again.
void ccStandbyImage::load()
{
    m_chkStandby->setChecked(mPreferences::CustomStandbyImageUse());
    m_sStandbyImageName = QString::fromStdString(mPreferences::CustomStandbyImageName());
    m_lblStandbyName->setText(m_sStandbyImageName);
    // Decoded even while the check box is off: the preview still shows the picture, and Save
    // writes back what is held here.
    m_picStandby = DecodePicture(mPreferences::CustomStandbyImageData());
    // PreviewRect makes a scaled copy only when there is none, so one of the previous picture has
    // to go.
    m_picResizePicStandby.reset();
    m_cvsImage->update();
}

// The name and the picture are written whatever the check box says, so turning the custom image
// off does not lose them.
void ccStandbyImage::Save()
{
    ZRB_Preferences::setBooleanValue("CustomStandbyImageUse", m_chkStandby->isChecked());
    ZRB_Preferences::setStringValue("CustomStandbyImageName", m_sStandbyImageName.toStdString());
    // Without a picture an empty text replaces the stored data. Otherwise the picture is encoded
    // anew as PNG, also when it was chosen as a JPEG.
    ZRB_Preferences::setStringValue("CustomStandbyImageData", m_picStandby ? EncodePicture(*m_picStandby) : std::string());
}

void ccStandbyImage::pbStandbySelect_Action()
{
    SelectImage();
}

void ccStandbyImage::SelectImage()
{
    // Calling an empty std::function would throw, so a missing chooser counts as a cancel.
    const QString path = chooseFile ? chooseFile(window()) : QString();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    // Only a regular file is read: a FIFO at the name would hold the window
    // in its read for ever, a device would never end it.
    QFile file;
    RegularFile::Refusal refusal;
    if (!RegularFile::open(path, file, &refusal)) {
        // The reason comes in two forms: a phrase that needs "It" before it and a full stop after
        // it, or a text that stands by itself.
        ZRB::Alert(ZRB::Caution,
                   QStringLiteral("The file \"%1\" could not be read as a picture.").arg(QFileInfo(path).fileName()),
                   refusal.afterSubject ? QStringLiteral("It %1.").arg(refusal.reason) : refusal.reason);
        return;
    }
    // Reads from the file already opened above, not from the path again, so what was checked is
    // what gets read.
    QImageReader reader(&file);
    // Applies the orientation a camera notes in a JPEG. The pixels themselves are turned, so the
    // PNG made in Save needs no such note.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) {
        // The picture held so far stays: an unreadable file is reported, not
        // taken as "no picture".
        ZRB::Alert(ZRB::Caution, QStringLiteral("The file \"%1\" could not be read as a picture.")
                                     .arg(QFileInfo(path).fileName()),
                   QStringLiteral("Choose a JPEG or PNG file."));
        return;
    }
    // Every refusal has returned by now, so picture and name change together or not at all.
    m_picStandby = std::make_shared<Picture>(std::move(image));
    m_sStandbyImageName = QFileInfo(path).fileName();
    m_lblStandbyName->setText(m_sStandbyImageName);
    m_picResizePicStandby.reset();
    m_cvsImage->update();
}

QRect ccStandbyImage::PreviewRect()
{
    if (!m_picStandby)
        return {};
    const int w = m_cvsImage->width();
    const int h = m_cvsImage->height();
    // The copy is kept from paint to paint. It is not made again when the canvas changes size,
    // which relies on the fixed geometry given in the constructor.
    if (!m_picResizePicStandby)
        m_picResizePicStandby = modGlobals::ResizePic(m_picStandby, w, h);
    if (!m_picResizePicStandby)
        return {};
    const int pw = m_picResizePicStandby->width();
    const int ph = m_picResizePicStandby->height();
    // Centres the copy: one 400 wide and 293 high in the canvas of 597 by 293 stands at x = 197 /
    // 2 = 98, y = 0.
    return QRect((w - pw) / 2, (h - ph) / 2, pw, ph);
}

void ccStandbyImage::cvsImage_Paint(Graphics& g)
{
    if (!m_picStandby)
        return;
    // PreviewRect has to come before the drawing, since it makes the scaled copy; a rectangle that
    // is not empty means that the copy exists and may be dereferenced.
    const QRect preview = PreviewRect();
    if (!preview.isEmpty())
        g.drawPicture(*m_picResizePicStandby, preview.x(), preview.y());
    // The frame follows the canvas, not the preview, and is drawn over it; without a picture there
    // is no frame either.
    g.drawRect(0, 0, m_cvsImage->width(), m_cvsImage->height());
}
