#pragma once
// The picture button of the editor window's palettes and file panel: a
// clsPictureButton on the editor's background colour in every look, whose
// disabled picture is a flat grey (125, 125, 125) silhouette of the icon with
// the icon's own transparency, and whose pressed picture the owner may set
// (after the icon).

#include "editor/controls/clsPictureButton.h"

class clsEditorPictureButton : public clsPictureButton {
    Q_OBJECT
public:
    explicit clsEditorPictureButton(QWidget* parent = nullptr);

    using clsPictureButton::PressedIcon;
    using clsPictureButton::setPressedIcon;

    // The editor windows' background colour (the application's
    // EditorBackcolor): RGB(80, 81, 83).
    static Color EditorBackcolor() { return Color(0x505153); }

protected:
    Color fillColor(Look look) const override;
    std::shared_ptr<Picture> MakeDisabledIcon(const Picture& source) const override;
};
