#pragma once
// The standby picture chooser: whether the custom picture is used, a scaled
// preview of it and its file name. It reads the three standby settings in
// load and writes all three in Save; nothing reaches the store before Save.
// The stored picture is PNG in Base64 lines of 76 characters.

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class EventCanvas;
class Graphics;
class Picture;
class QCheckBox;
class QLabel;
class QPushButton;

class ccStandbyImage : public QWidget {
    Q_OBJECT
public:
    explicit ccStandbyImage(QWidget* parent = nullptr);
    ~ccStandbyImage() override;

    void load();
    void Save();

    QCheckBox* chkStandby() const { return m_chkStandby; }
    EventCanvas* cvsImage() const { return m_cvsImage; }
    QPushButton* pbStandbySelect() const { return m_pbStandbySelect; }
    QLabel* lblStandbyName() const { return m_lblStandbyName; }

    // The picture held, or nothing.
    const Picture* picture() const { return m_picStandby.get(); }
    // Where the preview stands in the canvas (made on first use); empty
    // without a picture.
    QRect PreviewRect();

    // The file-open dialog limited to JPEG and PNG; an empty path is a
    // cancel. Replaceable so tests can choose a file.
    static std::function<QString(QWidget* parent)> chooseFile;

    // PNG bytes as Base64 with a line feed after every 76 characters, and back
    // (line breaks ignored). Shared with the standby window's reader.
    static std::string EncodePicture(const Picture& picture);
    static std::shared_ptr<Picture> DecodePicture(const std::string& data);
    // What a standby window shows in place of its built-in picture: the
    // stored picture while "CustomStandbyImageUse" is on, else nothing.
    static std::shared_ptr<Picture> CustomStandbyPicture();

private:
    void cvsImage_Paint(Graphics& g);
    void pbStandbySelect_Action();
    void SelectImage();

    QCheckBox* m_chkStandby = nullptr;
    EventCanvas* m_cvsImage = nullptr;
    QPushButton* m_pbStandbySelect = nullptr;
    QLabel* m_lblStandbyName = nullptr;

    std::shared_ptr<Picture> m_picStandby;
    std::shared_ptr<Picture> m_picResizePicStandby;
    QString m_sStandbyImageName;
};
