// The frame parts the skinned windows compose: the skin picture, the caption band without its
// buttons, the borders, the client background (TSkinClient) and the modal run.
#pragma once

#include "platform/gfx/bitmap.h"
#include "platform/gfx/graphics.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>

class QCloseEvent;
class QEventLoop;
class QPainter;

// Frame measures shared by the skinned windows.
constexpr int CaptionHeight = 50;
constexpr int BorderWidth = 10;
constexpr int GripWidth = 5;

// Pieces of the skinned frame that a skinned window composes: the skin picture, the caption
// band without its buttons, the borders and the client background.
namespace vrn::skin {

// The class library's button face, the window colour until a skin is loaded.
inline constexpr vrn::platform::TColor clBtnFace = vrn::platform::MakeColor(0xF0, 0xF0, 0xF0);

struct TSkinPicture {
    QString Number; // the skin whose picture this is
    vrn::platform::TColor Color = clBtnFace; // the prepared picture's average colour
    vrn::platform::TBitmap Bitmap;
    QImage Image; // Bitmap for painting
    bool Empty() const { return Image.isNull(); }
};

// The skin number of the options file (vrn_custom.ini of the program folder, [option] skin,
// default "1"), read afresh.
QString ReadSkinNumber();

// The prepared picture "backbmp" + number; empty (button-face colour) when there is no such
// picture or it cannot be prepared.
TSkinPicture LoadSkinPicture(const QString& number);

// The options file's skin, falling back to "1" when its number names no picture. When even
// that fails the picture is empty and Number is the one read.
TSkinPicture LoadConfiguredSkin();

// The application icon of the caption (16 x 16); null when missing.
QImage LoadCaptionIcon();

// The caption band, width x 50: the fill colour, the skin picture from the window's top-left
// corner, then the icon at (6, 6) and the title at (26, 6). An empty skin gives the fill only.
// The caller draws its buttons on top.
QImage ComposeCaptionBand(
    const TSkinPicture& skin, int width, const QImage& icon, const QFont& font, const QString& title);

// The left, right and bottom borders of a window of w x h: the fill, then the picture.
void PaintFrameBorders(QPainter& painter, const TSkinPicture& skin, int w, int h);

// A client area whose top-left corner sits at `origin` in the window: the fill over `area`
// (client coordinates), then the picture at the same window coordinates. Nothing when empty.
void PaintSkinBackground(
    QPainter& painter, const TSkinPicture& skin, const QPoint& origin, const QRect& area);

// `window` moved and, where it is larger, shrunk so that it lies inside `area`: its size capped
// by the area's, its place kept as near as it can stay.
QRect KeptInside(const QRect& window, const QRect& area);

// Registers the pictures of the resource file.
void InitSkinResources();

// The child of a skinned window that derived windows fill. Its background is whatever
// `paintBackground` paints over the exposed area (client coordinates), normally the skin
// picture continued from the window.
class TSkinClient : public QWidget {
public:
    using PaintBackground = std::function<void(QPainter&, const QRect&)>;
    TSkinClient(QWidget* owner, PaintBackground paintBackground);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PaintBackground paintBackground_;
};

// Shows `window` application-modal and returns once it has closed; `loop` points at the running
// loop meanwhile, so that the window's closeEvent can end it with QuitModal. A window closed
// while it was being shown ends at once.
void RunModal(QWidget& window, QEventLoop*& loop);

// For closeEvent, after the base handler: ends the modal loop when the close was accepted.
void QuitModal(const QCloseEvent& event, QEventLoop* loop);

} // namespace vrn::skin
