/*
 * Supplies the skinned frame's pieces. The skin number is read from the options file beside the
 * executable and turned into a prepared picture, with the colour PrepareSkinBitmap hands back used
 * as the fill. The caption band, borders and client background each draw that picture at window
 * coordinates, so their pieces join. RunModal and QuitModal share one loop pointer, so a close
 * event can end the nested loop.
 */
#include "skin/frame_parts.h"

#include "platform/gfx/png_image.h"
#include "platform/ini/ini_file.h"
#include "platform/sys/program_folder.h"
#include "platform/ui/application.h"
#include "skin/skin_picture.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <exception>

using namespace vrn::platform;

// At file scope: the macro declares the registration function in the enclosing namespace.
static void InitResourceFile()
{
    Q_INIT_RESOURCE(vrn_resources);
}

namespace vrn::skin {

QString ReadSkinNumber()
{
    const TIniFile options(FolderOfFile(ExecutablePath()) + "vrn_custom.ini");
    return QString::fromStdString(options.ReadString("option", "skin", "1"));
}

TSkinPicture LoadSkinPicture(const QString& number)
{
    TSkinPicture skin;
    skin.Number = number;
    try {
        TBitmap bmp;
        bmp.LoadFromResourceName(QStringLiteral("backbmp") + number);
        TColor color = clBtnFace;
        PrepareSkinBitmap(bmp, color);
        // The image has to be taken before the next line moves bmp into Bitmap.
        skin.Image = bmp.ToQImage();
        skin.Bitmap = std::move(bmp);
        skin.Color = color;
    } catch (const std::exception&) {
        // No such picture, or a damaged one: the window paints in the button face.
        skin = TSkinPicture{};
        // Resetting the whole struct drops any half-assigned Image or Bitmap, so Empty() holds and
        // Color is clBtnFace again; only Number is restored.
        skin.Number = number;
    }
    return skin;
}

QRect KeptInside(const QRect& window, const QRect& area)
{
    // An invalid area, such as one with no size, leaves the window as it is.
    if (!area.isValid())
        return window;
    // Capping the size first keeps each clamp's upper bound at or above its lower one, as
    // std::clamp requires. For example, 1200 x 600 at (100, 0) in a 1024 x 768 area gives width
    // 1024, and x is clamped into [0, 0].
    const QSize size = window.size().boundedTo(area.size());
    const int x = std::clamp(window.x(), area.x(), area.x() + area.width() - size.width());
    const int y = std::clamp(window.y(), area.y(), area.y() + area.height() - size.height());
    return QRect(QPoint(x, y), size);
}

TSkinPicture LoadConfiguredSkin()
{
    const QString number = ReadSkinNumber();
    TSkinPicture skin = LoadSkinPicture(number);
    // If "1" is also empty, the empty skin keeps the number that was read.
    if (skin.Empty()) {
        TSkinPicture first = LoadSkinPicture(QStringLiteral("1"));
        if (!first.Empty())
            return first;
    }
    return skin;
}

QImage LoadCaptionIcon()
{
    try {
        TPNGObject icon;
        icon.LoadFromResourceName(QStringLiteral("MAINICON16"));
        return icon.ToQImage();
    } catch (const std::exception&) {
        return QImage();
    }
}

QImage ComposeCaptionBand(
    const TSkinPicture& skin, int width, const QImage& icon, const QFont& font, const QString& title)
{
    // Forcing a width of at least 1 means the buffer is never zero-sized.
    const int w = std::max(width, 1);
    TBitmap buffer(w, CaptionHeight);
    FillSolidRect(buffer, 0, 0, w, CaptionHeight, skin.Color);
    if (skin.Empty())
        return buffer.ToQImage();
    BitBlt(buffer, 0, 0, w, CaptionHeight, skin.Bitmap, 0, 0);
    QImage image = buffer.ToQImage();

    QPainter painter(&image);
    if (!icon.isNull())
        painter.drawImage(QRect(6, 6, 16, 16), icon);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(26, 6, std::max(w - 26, 0), CaptionHeight - 6),
        Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title);
    return image;
}

void PaintFrameBorders(QPainter& painter, const TSkinPicture& skin, int w, int h)
{
    const QColor fill = ColorToQColor(skin.Color);
    const QRect picture(0, 0, skin.Image.width(), skin.Image.height());
    // The side borders begin below the caption and stop above the bottom border, so no two
    // overlap. For w = 400 and h = 300 that gives left (0, 50, 10, 240) and bottom (0, 290, 400,
    // 10).
    const QRect borders[] = {
        QRect(0, CaptionHeight, BorderWidth, h - BorderWidth - CaptionHeight),
        QRect(w - BorderWidth, CaptionHeight, BorderWidth, h - BorderWidth - CaptionHeight),
        QRect(0, h - BorderWidth, w, BorderWidth),
    };
    for (const QRect& border : borders) {
        if (border.isEmpty())
            continue;
        painter.fillRect(border, fill);
        // The picture lies at the window origin, so the clipped border serves as both the source
        // and the destination.
        const QRect part = border & picture;
        if (!part.isEmpty())
            painter.drawImage(part.topLeft(), skin.Image, part);
    }
}

void PaintSkinBackground(QPainter& painter, const TSkinPicture& skin, const QPoint& origin, const QRect& area)
{
    if (skin.Empty())
        return;
    painter.fillRect(area, ColorToQColor(skin.Color));
    // The area is moved into window coordinates to pick the source, then drawn back at client
    // coordinates. For origin (10, 50), area (0, 0, 100, 20) takes source (10, 50, 100, 20) and
    // draws it at (0, 0).
    const QRect source = area.translated(origin) & QRect(0, 0, skin.Image.width(), skin.Image.height());
    if (!source.isEmpty())
        painter.drawImage(source.topLeft() - origin, skin.Image, source);
}

void InitSkinResources()
{
    InitResourceFile();
}

TSkinClient::TSkinClient(QWidget* owner, PaintBackground paintBackground)
    : QWidget(owner)
    , paintBackground_(std::move(paintBackground))
{
}

void TSkinClient::paintEvent(QPaintEvent* event)
{
    Guarded([&] {
        QPainter painter(this);
        paintBackground_(painter, event->rect());
    });
}

void RunModal(QWidget& window, QEventLoop*& loop)
{
    QEventLoop modal;
    loop = &modal;
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    window.raise();
    window.activateWindow();
    // A window already closed during show would leave exec with nobody to quit it.
    if (window.isVisible())
        modal.exec();
    // The pointer is cleared before returning, so a later close cannot quit a loop that is gone.
    loop = nullptr;
    window.hide();
}

void QuitModal(const QCloseEvent& event, QEventLoop* loop)
{
    // A rejected close keeps the loop, and the window, running.
    if (event.isAccepted() && loop)
        loop->quit();
}

} // namespace vrn::skin
