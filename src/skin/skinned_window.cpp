#include "skin/skinned_window.h"

#include "platform/ui/application.h"
#include "platform/ui/window_system.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <exception>

using namespace vrn::platform;

namespace {

constexpr int MinTrackWidth = 200;
constexpr int MinTrackHeight = 50;

// Sizes of the shipped button pictures, used while a picture is missing.
constexpr int CloseWidth = 33;
constexpr int ButtonHeight = 19;
constexpr int MaxWidth = 30;
constexpr int MinWidth = 30;

// The window system's rounded rectangle: a pixel stays when its centre lies inside the
// ellipse of its corner.
QRegion RoundRectRegion(int w, int h, int ellipseW, int ellipseH)
{
    QRegion region(0, 0, w, h);
    const double rx = ellipseW / 2.0, ry = ellipseH / 2.0;
    const int cw = std::min(w, ellipseW / 2 + 1), ch = std::min(h, ellipseH / 2 + 1);
    for (int y = 0; y < ch; ++y) {
        for (int x = 0; x < cw; ++x) {
            const double dx = (x + 0.5 - rx) / rx, dy = (y + 0.5 - ry) / ry;
            if (x + 0.5 >= rx || y + 0.5 >= ry || dx * dx + dy * dy <= 1.0)
                continue;
            region -= QRegion(x, y, 1, 1);
            region -= QRegion(w - 1 - x, y, 1, 1);
            region -= QRegion(x, h - 1 - y, 1, 1);
            region -= QRegion(w - 1 - x, h - 1 - y, 1, 1);
        }
    }
    return region;
}

} // namespace

TformObject::TformObject(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    vrn::skin::InitSkinResources();
    client_ = new vrn::skin::TSkinClient(
        this, [this](QPainter& painter, const QRect& area) { PaintClientBackground(painter, area); });
    client_->setObjectName(QStringLiteral("ClientArea"));

    Timer_ui = new QTimer(this);
    Timer_ui->setInterval(30);
    connect(Timer_ui, &QTimer::timeout, this, &TformObject::Timer_uiTimer);

    QFont f(QString::fromUtf8("微软雅黑"));
    f.setPixelSize(12);
    setFont(f);
    setWindowTitle(QString::fromUtf8("标题"));
    setMouseTracking(true);
    setMinimumSize(MinTrackWidth, MinTrackHeight);

    resize(518 + 2 * BorderWidth, 324 + CaptionHeight + BorderWidth);
    KeepCentred();
}

void TformObject::KeepCentred()
{
    // Centred on the desktop at the size the window has when it is first shown or maximised,
    // unless the program has placed it elsewhere meanwhile.
    if (isVisible() || (centredAt_ && pos() != *centredAt_))
        return;
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect desk = s->availableGeometry();
        move(desk.center() - rect().center());
    }
    centredAt_ = pos();
}

TformObject::~TformObject()
{
    TformObject::FormDestroy();
}

void TformObject::FormCreate()
{
    created_ = true;
    // The border style is none whatever the window was made with; changing the flags
    // would hide a visible window, so only when they differ.
    if (!(windowFlags() & Qt::FramelessWindowHint))
        setWindowFlags(windowFlags() | Qt::FramelessWindowHint);

    skin_ = vrn::skin::LoadConfiguredSkin();
    LoadPictures();
    DrawCaptionAndBorders();
    update();
}

void TformObject::LoadPictures()
{
    static const char* const names[PictureCount]
        = {"Min_Normal", "Min_Hover", "Min_Down", "Max_Normal", "Max_Hover", "Max_Down", "Restore_Normal",
            "Restore_Hover", "Restore_Down", "Close_Normal", "Close_Hover", "Close_Down"};
    for (int i = 0; i < PictureCount; ++i) {
        pictures_[i] = TPNGObject();
        try {
            pictures_[i].LoadFromResourceName(QString::fromLatin1(names[i]));
        } catch (const std::exception&) {
            // A missing picture leaves its button blank; the zones keep the shipped sizes.
        }
    }
    icon_ = vrn::skin::LoadCaptionIcon();
}

void TformObject::FormDestroy()
{
    skin_.Bitmap = TBitmap();
    skin_.Image = QImage();
    for (auto& p : pictures_)
        p = TPNGObject();
    icon_ = QImage();
    captionBuffer_ = QImage();
}

int TformObject::PictureWidth(Picture picture, int fallback) const
{
    return pictures_[picture].Empty() ? fallback : pictures_[picture].Width();
}

TRect TformObject::GetCloseButtonRect() const
{
    const int w = PictureWidth(Close_Normal, CloseWidth);
    const int h = pictures_[Close_Normal].Empty() ? ButtonHeight : pictures_[Close_Normal].Height();
    return Rect(width() - w, 0, width(), h);
}

TRect TformObject::GetMaxButtonRect() const
{
    // Directly left of the close button, as wide as its own picture.
    const TRect r = GetCloseButtonRect();
    return Rect(r.Left - PictureWidth(Max_Normal, MaxWidth), r.Top, r.Left, r.Bottom);
}

TRect TformObject::GetMinButtonRect() const
{
    const TRect r = GetMaxButtonRect();
    return Rect(r.Left - PictureWidth(Min_Normal, MinWidth), r.Top, r.Left, r.Bottom);
}

TRect TformObject::HotZone(const TRect& button, bool close) const
{
    return Rect(
        button.Left, button.Top + GripWidth, close ? button.Right - GripWidth : button.Right, button.Bottom);
}

bool TformObject::Maximized() const
{
    return windowState() & Qt::WindowMaximized;
}

int TformObject::MsgNCHitTest(const QPoint& p) const
{
    const int x = p.x(), y = p.y(), W = width(), H = height();
    if (HotZone(GetMinButtonRect(), false).Contains(x, y))
        return HTMINBUTTON;
    if (HotZone(GetMaxButtonRect(), false).Contains(x, y))
        return HTMAXBUTTON;
    if (HotZone(GetCloseButtonRect(), true).Contains(x, y))
        return HTCLOSE;
    if (!Maximized()) {
        const int g = GripWidth;
        struct Grip {
            TRect r;
            int code;
        };
        const Grip grips[] = {
            {Rect(0, 0, g, g), HTTOPLEFT},
            {Rect(g, 0, W - g, g), HTTOP},
            {Rect(W - g, 0, W, g), HTTOPRIGHT},
            {Rect(W - g, g, W, H - g), HTRIGHT},
            {Rect(W - g, H - g, W, H), HTBOTTOMRIGHT},
            {Rect(g, H - g, W - g, H), HTBOTTOM},
            {Rect(0, H - g, g, H), HTBOTTOMLEFT},
            {Rect(0, g, g, H - g), HTLEFT},
        };
        for (const Grip& grip : grips)
            if (grip.r.Contains(x, y))
                return grip.code;
    }
    if (Rect(0, 0, W, CaptionHeight).Contains(x, y))
        return HTCAPTION;
    if (Rect(BorderWidth, CaptionHeight, W - BorderWidth, H - BorderWidth).Contains(x, y))
        return HTCLIENT;
    if (Rect(0, 0, W, H).Contains(x, y))
        return HTBORDER;
    return HTNOWHERE;
}

TCaptionButtonState TformObject::ButtonState() const
{
    return TCaptionButtonState{
        MinHot, MaxHot, CloseHot, MinPressed, MaxPressed, ClosePressed, Timer_ui->isActive()};
}

QImage TformObject::ComposeCaption() const
{
    QImage image = vrn::skin::ComposeCaptionBand(skin_, width(), icon_, font(), windowTitle());
    if (skin_.Empty())
        return image;

    QPainter painter(&image);
    const bool maximized = Maximized();
    const auto pick = [](bool pressed, bool hot, Picture normal) {
        return static_cast<Picture>(normal + (pressed ? 2 : hot ? 1 : 0));
    };
    const struct {
        TRect rect;
        Picture picture;
        bool hot;
    } buttons[] = {
        {GetMinButtonRect(), pick(MinPressed, MinHot, Min_Normal), MinHot && !MinPressed},
        {GetMaxButtonRect(), pick(MaxPressed, MaxHot, maximized ? Restore_Normal : Max_Normal),
            MaxHot && !MaxPressed},
        {GetCloseButtonRect(), pick(ClosePressed, CloseHot, Close_Normal), CloseHot && !ClosePressed},
    };
    for (const auto& b : buttons)
        pictures_[b.picture].Draw(painter, b.rect.Left, b.hot ? b.rect.Top - 1 : b.rect.Top);
    return image;
}

void TformObject::DrawCaptionAndBorders()
{
    ++redrawCount_;
    captionBuffer_ = ComposeCaption();
    QRegion frame(rect());
    frame -= QRegion(client_->geometry());
    update(frame);
}

void TformObject::paintEvent(QPaintEvent*)
{
    Guarded([&] {
        QPainter painter(this);
        if (captionBuffer_.width() != width())
            captionBuffer_ = ComposeCaption();
        // Composed off-screen, so the caption reaches the window in one piece.
        painter.drawImage(0, 0, captionBuffer_);
        vrn::skin::PaintFrameBorders(painter, skin_, width(), height());
    });
}

void TformObject::PaintClientBackground(QPainter& painter, const QRect& area) const
{
    vrn::skin::PaintSkinBackground(painter, skin_, client_->geometry().topLeft(), area);
}

void TformObject::UpdateWindowMask()
{
    setMask(RoundRectRegion(width(), height(), 5, 5));
}

void TformObject::resizeEvent(QResizeEvent* event)
{
    Guarded([&] {
        QWidget::resizeEvent(event);
        client_->setGeometry(BorderWidth, CaptionHeight, std::max(width() - 2 * BorderWidth, 0),
            std::max(height() - CaptionHeight - BorderWidth, 0));
        if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
            normalGeometry_ = geometry();
        DrawCaptionAndBorders();
        UpdateWindowMask();
    });
}

void TformObject::moveEvent(QMoveEvent* event)
{
    Guarded([&] {
        QWidget::moveEvent(event);
        if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
            normalGeometry_ = geometry();
    });
}

void TformObject::changeEvent(QEvent* event)
{
    Guarded([&] {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::WindowStateChange) {
            // A hidden window gets its place when it is shown (setVisible).
            if (Maximized() && isVisible())
                ApplyMaximizedGeometry();
            DrawCaptionAndBorders();
        } else if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::FontChange) {
            DrawCaptionAndBorders();
        }
    });
}

void TformObject::showEvent(QShowEvent* event)
{
    Guarded([&] {
        if (!created_)
            FormCreate();
        QWidget::showEvent(event);
    });
}

void TformObject::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    vrn::skin::QuitModal(*event, loop_);
}

void TformObject::ShowModal()
{
    vrn::skin::RunModal(*this, loop_);
}

void TformObject::setVisible(bool visible)
{
    if (visible)
        KeepCentred();
    QWidget::setVisible(visible);
    // Showing hands the native window the widget's own, normal geometry, so a window maximised
    // before it was first shown takes its place only now; without a window manager nobody
    // else would give it.
    if (visible && isVisible() && Maximized())
        ApplyMaximizedGeometry();
}

void TformObject::ApplyMaximizedGeometry()
{
    // A window manager maximises the window itself, and takes a program's resizing of a
    // maximised window for the end of the maximised state.
    if (vrn::platform::WindowManagerRunning())
        return;
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    // The work area's right and bottom edges, from the screen's origin.
    const QRect work = s->availableGeometry();
    const QRect target(0, 0, work.x() + work.width(), work.y() + work.height());
    // Through the window, since a widget's own setGeometry would end the maximised state.
    if (geometry() != target && windowHandle())
        windowHandle()->setGeometry(target);
}

void TformObject::SysCommand(int command)
{
    Q_EMIT SystemCommand(command);
    switch (command) {
    case SC_MINIMIZE:
        setWindowState(windowState() | Qt::WindowMinimized);
        break;
    case SC_MAXIMIZE: {
        // From the normal state the current place is the one to restore: a window that has
        // not been shown yet has had no move or resize events to record it.
        KeepCentred();
        const QRect normal
            = windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)
            ? normalGeometry_
            : geometry();
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        normalGeometry_ = normal;
        break;
    }
    case SC_RESTORE:
        if (windowState() & Qt::WindowMinimized) {
            setWindowState(windowState() & ~Qt::WindowMinimized);
        } else if (Maximized()) {
            const QRect normal = normalGeometry_;
            setWindowState(windowState() & ~Qt::WindowMaximized);
            if (normal.isValid())
                setGeometry(normal);
        }
        break;
    case SC_CLOSE:
        close();
        break;
    default:
        break;
    }
}

void TformObject::MsgNCMouseMove(const QPoint& p)
{
    const bool wasMin = MinHot, wasMax = MaxHot, wasClose = CloseHot;
    switch (MsgNCHitTest(p)) {
    case HTMINBUTTON:
        CloseHot = MaxHot = false;
        if (!wasMin) {
            MinHot = true;
            DrawCaptionAndBorders();
            Timer_ui->start();
        }
        break;
    case HTMAXBUTTON:
        MinHot = CloseHot = false;
        if (!wasMax) {
            MaxHot = true;
            DrawCaptionAndBorders();
            Timer_ui->start();
        }
        break;
    case HTCLOSE:
        MinHot = MaxHot = false;
        if (!wasClose) {
            CloseHot = true;
            DrawCaptionAndBorders();
            Timer_ui->start();
        }
        break;
    default:
        // A button the cursor has left is cleared by the timer.
        break;
    }
}

void TformObject::Timer_uiTimer()
{
    Guarded([&] {
        const QPoint p = mapFromGlobal(QCursor::pos());
        const struct {
            TRect zone;
            bool& hot;
        } buttons[] = {
            {HotZone(GetCloseButtonRect(), true), CloseHot},
            {HotZone(GetMaxButtonRect(), false), MaxHot},
            {HotZone(GetMinButtonRect(), false), MinHot},
        };
        for (const auto& b : buttons) {
            if (b.hot && !b.zone.Contains(p.x(), p.y())) {
                b.hot = false;
                Timer_ui->stop();
                DrawCaptionAndBorders();
            }
        }
    });
}

void TformObject::MsgNCLButtonDown(int hitCode, const QPoint& globalPos)
{
    switch (hitCode) {
    case HTMINBUTTON:
    case HTMAXBUTTON:
    case HTCLOSE:
        (hitCode == HTMINBUTTON ? MinPressed : hitCode == HTMAXBUTTON ? MaxPressed : ClosePressed) = true;
        grabMouse();
        DrawCaptionAndBorders();
        return;
    case HTCAPTION:
        // A maximised window cannot be dragged. The move begins once the mouse moves: a move
        // handed to the window system at the press would swallow a double-click's second press.
        if (!Maximized()) {
            captionPressed_ = true;
            dragStartGlobal_ = globalPos;
            dragStartGeometry_ = geometry();
        }
        return;
    case HTLEFT:
    case HTRIGHT:
    case HTTOP:
    case HTTOPLEFT:
    case HTTOPRIGHT:
    case HTBOTTOM:
    case HTBOTTOMLEFT:
    case HTBOTTOMRIGHT: {
        Qt::Edges edges;
        if (hitCode == HTLEFT || hitCode == HTTOPLEFT || hitCode == HTBOTTOMLEFT)
            edges |= Qt::LeftEdge;
        if (hitCode == HTRIGHT || hitCode == HTTOPRIGHT || hitCode == HTBOTTOMRIGHT)
            edges |= Qt::RightEdge;
        if (hitCode == HTTOP || hitCode == HTTOPLEFT || hitCode == HTTOPRIGHT)
            edges |= Qt::TopEdge;
        if (hitCode == HTBOTTOM || hitCode == HTBOTTOMLEFT || hitCode == HTBOTTOMRIGHT)
            edges |= Qt::BottomEdge;
        if (windowHandle() && windowHandle()->startSystemResize(edges))
            return;
        break;
    }
    default:
        return;
    }
    // The window system would not take it over (no window manager, offscreen): follow the
    // mouse ourselves.
    dragZone_ = hitCode;
    dragStartGlobal_ = globalPos;
    dragStartGeometry_ = geometry();
}

void TformObject::DragTo(const QPoint& globalPos)
{
    const QPoint d = globalPos - dragStartGlobal_;
    const QRect s = dragStartGeometry_;
    if (dragZone_ == HTCAPTION) {
        move(s.topLeft() + d);
        return;
    }
    int left = s.left(), top = s.top(), right = s.x() + s.width(), bottom = s.y() + s.height();
    const int minW = std::max(minimumWidth(), MinTrackWidth),
              minH = std::max(minimumHeight(), MinTrackHeight);
    if (dragZone_ == HTLEFT || dragZone_ == HTTOPLEFT || dragZone_ == HTBOTTOMLEFT)
        left = std::min(left + d.x(), right - minW);
    if (dragZone_ == HTRIGHT || dragZone_ == HTTOPRIGHT || dragZone_ == HTBOTTOMRIGHT)
        right = std::max(right + d.x(), left + minW);
    if (dragZone_ == HTTOP || dragZone_ == HTTOPLEFT || dragZone_ == HTTOPRIGHT)
        top = std::min(top + d.y(), bottom - minH);
    if (dragZone_ == HTBOTTOM || dragZone_ == HTBOTTOMLEFT || dragZone_ == HTBOTTOMRIGHT)
        bottom = std::max(bottom + d.y(), top + minH);
    setGeometry(left, top, right - left, bottom - top);
}

void TformObject::EndCapture()
{
    if (mouseGrabber() == this)
        releaseMouse();
}

void TformObject::ReleaseCaptionButton(const QPoint& p)
{
    const int x = p.x(), y = p.y();
    if (GetMinButtonRect().Contains(x, y) && MinPressed) {
        EndCapture();
        MinPressed = false;
        DrawCaptionAndBorders();
        SysCommand(SC_MINIMIZE);
    } else if (GetMaxButtonRect().Contains(x, y) && MaxPressed) {
        EndCapture();
        MaxPressed = false;
        // The resize that follows redraws.
        SysCommand(Maximized() ? SC_RESTORE : SC_MAXIMIZE);
    } else if (GetCloseButtonRect().Contains(x, y) && ClosePressed) {
        EndCapture();
        ClosePressed = false;
        DrawCaptionAndBorders();
        SysCommand(SC_CLOSE);
    } else if (MinPressed || MaxPressed || ClosePressed) {
        EndCapture();
        MinPressed = MaxPressed = ClosePressed = false;
        DrawCaptionAndBorders();
    }
}

void TformObject::MsgNCLButtonDblClk(const QPoint& p)
{
    if (Rect(0, 0, width(), CaptionHeight).Contains(p.x(), p.y()))
        SysCommand(Maximized() ? SC_RESTORE : SC_MAXIMIZE);
}

void TformObject::mousePressEvent(QMouseEvent* event)
{
    Guarded([&] {
        if (event->button() != Qt::LeftButton) {
            QWidget::mousePressEvent(event);
            return;
        }
        MsgNCLButtonDown(MsgNCHitTest(event->position().toPoint()), event->globalPosition().toPoint());
    });
}

void TformObject::mouseMoveEvent(QMouseEvent* event)
{
    Guarded([&] {
        const QPoint global = event->globalPosition().toPoint();
        if (captionPressed_) {
            if (!(event->buttons() & Qt::LeftButton)) {
                captionPressed_ = false;
            } else if ((global - dragStartGlobal_).manhattanLength() >= QApplication::startDragDistance()) {
                captionPressed_ = false;
                if (windowHandle() && windowHandle()->startSystemMove())
                    return;
                // The window system would not take it over: follow the mouse ourselves.
                dragZone_ = HTCAPTION;
            } else {
                return;
            }
        }
        if (dragZone_ != HTNOWHERE) {
            if (event->buttons() & Qt::LeftButton)
                DragTo(global);
            else
                dragZone_ = HTNOWHERE;
            return;
        }
        // While a button holds the mouse, hovering is over.
        if (MinPressed || MaxPressed || ClosePressed)
            return;
        MsgNCMouseMove(mapFromGlobal(global));
    });
}

void TformObject::mouseReleaseEvent(QMouseEvent* event)
{
    Guarded([&] {
        if (event->button() != Qt::LeftButton) {
            QWidget::mouseReleaseEvent(event);
            return;
        }
        const QPoint global = event->globalPosition().toPoint();
        // The last move has placed the window already.
        dragZone_ = HTNOWHERE;
        captionPressed_ = false;
        ReleaseCaptionButton(mapFromGlobal(global));
    });
}

void TformObject::mouseDoubleClickEvent(QMouseEvent* event)
{
    Guarded([&] {
        if (event->button() == Qt::LeftButton)
            MsgNCLButtonDblClk(event->position().toPoint());
    });
}
