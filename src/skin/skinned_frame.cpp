/*
 * Draws and drives a frameless top-level window in the skin's style: a caption band with picture
 * buttons, borders, and a child client area painted with the skin background. FormCreate loads the
 * skin and pictures and must run before the first show, which runs it if needed.
 * DrawCaptionAndBorders recomposes the caption into captionBuffer_ after each size, title, font or
 * button change. Mouse events pass through MsgNCHitTest's codes to press or light buttons, with a
 * 30 ms timer clearing the light, or to move and resize the window: by the window system where it
 * accepts, else by following the mouse.
 */
#include "skin/skinned_frame.h"

#include "platform/text/qt_text.h"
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

namespace vrn::skin {

namespace {

// These minimums also floor the sizes DragTo allows while following a resize.
constexpr int MinTrackWidth = 200;
constexpr int MinTrackHeight = 50;

// Sizes of the shipped button pictures, used while a picture is missing.
constexpr int CloseWidth = 33;
constexpr int ButtonHeight = 19;
constexpr int MaxWidth = 30;
constexpr int MinWidth = 30;

} // namespace

TSkinnedFrame::TSkinnedFrame(QWidget* parent, TFrameStyle style)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , style_(style)
{
    InitSkinResources();
    client_ = new TSkinClient(
        this, [this](QPainter& painter, const QRect& area) { PaintClientBackground(painter, area); });
    client_->setObjectName(QStringLiteral("ClientArea"));

    // While a button is lit, the timer polls the cursor every 30 ms so that the light goes out
    // even when no mouse event arrives.
    Timer_ui = new QTimer(this);
    Timer_ui->setInterval(30);
    connect(Timer_ui, &QTimer::timeout, this, &TSkinnedFrame::Timer_uiTimer);

    QFont f(vrn::platform::Utf8ToQString("微软雅黑"));
    f.setPixelSize(12);
    setFont(f);
    setWindowTitle(vrn::platform::Utf8ToQString("标题"));
    setMouseTracking(true);
    setMinimumSize(MinTrackWidth, MinTrackHeight);
}

TSkinnedFrame::~TSkinnedFrame()
{
    // Qualified, so this class's own release of the pictures runs.
    TSkinnedFrame::FormDestroy();
}

void TSkinnedFrame::FormCreate()
{
    // Set first, so a show triggered during creation does not start a second FormCreate.
    created_ = true;
    // The border style is none whatever the window was made with; changing the flags
    // would hide a visible window, so only when they differ.
    if (!(windowFlags() & Qt::FramelessWindowHint))
        setWindowFlags(windowFlags() | Qt::FramelessWindowHint);

    skin_ = LoadConfiguredSkin();
    LoadPictures();
    DrawCaptionAndBorders();
    update();
}

void TSkinnedFrame::LoadPictures()
{
    static const char* const names[PictureCount]
        = {"Min_Normal", "Min_Hover", "Min_Down", "Max_Normal", "Max_Hover", "Max_Down", "Restore_Normal",
            "Restore_Hover", "Restore_Down", "Close_Normal", "Close_Hover", "Close_Down"};
    // Without min and max buttons, only the pictures from Close_Normal onwards load; the others
    // stay empty and their sizes fall back to the constants.
    const int first = style_.MinMaxButtons ? 0 : Close_Normal;
    for (int i = first; i < PictureCount; ++i) {
        // Each picture is reset before loading, so a failed load leaves it empty rather than
        // keeping an older one.
        pictures_[i] = TPNGObject();
        try {
            pictures_[i].LoadFromResourceName(QString::fromLatin1(names[i]));
        } catch (const std::exception&) {
            // A missing picture leaves its button blank; the zones keep the shipped sizes.
        }
    }
    icon_ = LoadCaptionIcon();
}

void TSkinnedFrame::FormDestroy()
{
    skin_.Bitmap = TBitmap();
    skin_.Image = QImage();
    for (auto& p : pictures_)
        p = TPNGObject();
    icon_ = QImage();
    captionBuffer_ = QImage();
}

int TSkinnedFrame::PictureWidth(Picture picture, int fallback) const
{
    return pictures_[picture].Empty() ? fallback : pictures_[picture].Width();
}

TRect TSkinnedFrame::GetCloseButtonRect() const
{
    const int w = PictureWidth(Close_Normal, CloseWidth);
    const int h = pictures_[Close_Normal].Empty() ? ButtonHeight : pictures_[Close_Normal].Height();
    // For a 400-pixel-wide window with the picture missing, this gives (367, 0)-(400, 19).
    return Rect(width() - w, 0, width(), h);
}

TRect TSkinnedFrame::GetMaxButtonRect() const
{
    // Directly left of the close button, as wide as its own picture.
    const TRect r = GetCloseButtonRect();
    return Rect(r.Left - PictureWidth(Max_Normal, MaxWidth), r.Top, r.Left, r.Bottom);
}

TRect TSkinnedFrame::GetMinButtonRect() const
{
    const TRect r = GetMaxButtonRect();
    return Rect(r.Left - PictureWidth(Min_Normal, MinWidth), r.Top, r.Left, r.Bottom);
}

TRect TSkinnedFrame::HotZone(const TRect& button, bool close) const
{
    // The top GripWidth rows, and for the close button also the right GripWidth columns, are cut
    // off, so those pixels fall through to the resize grips tested later in MsgNCHitTest.
    return Rect(
        button.Left, button.Top + GripWidth, close ? button.Right - GripWidth : button.Right, button.Bottom);
}

bool TSkinnedFrame::Maximized() const
{
    return windowState() & Qt::WindowMaximized;
}

QRect TSkinnedFrame::OnScreen(const QRect& r) const
{
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    // Without any screen, the rectangle is returned unchanged.
    return s ? KeptInside(r, s->availableGeometry()) : r;
}

void TSkinnedFrame::setVisible(bool visible)
{
    const auto special = Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;
    // Only a hidden window in the normal state is fitted onto its screen before it appears;
    // geometry is set only when fitting changed it.
    if (visible && !isVisible() && !(windowState() & special)) {
        const QRect fitted = OnScreen(geometry());
        if (fitted != geometry())
            setGeometry(fitted);
    }
    QWidget::setVisible(visible);
}

int TSkinnedFrame::MsgNCHitTest(const QPoint& p) const
{
    const int x = p.x(), y = p.y(), W = width(), H = height();
    // The order decides overlaps: buttons first, then the grips of a resizable, unmaximised
    // window, then the caption, then the client, then the ring of border left.
    if (style_.MinMaxButtons) {
        if (HotZone(GetMinButtonRect(), false).Contains(x, y))
            return HTMINBUTTON;
        if (HotZone(GetMaxButtonRect(), false).Contains(x, y))
            return HTMAXBUTTON;
    }
    if (HotZone(GetCloseButtonRect(), true).Contains(x, y))
        return HTCLOSE;
    if (style_.Grips && !Maximized()) {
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

TCaptionButtonState TSkinnedFrame::ButtonState() const
{
    // The flags base is copied out, together with whether the hover timer is running.
    return TCaptionButtonState{{static_cast<const TCaptionButtonFlags&>(*this)}, Timer_ui->isActive()};
}

QImage TSkinnedFrame::ComposeCaption() const
{
    QImage image = ComposeCaptionBand(skin_, width(), icon_, font(), windowTitle());
    // Without a skin, no button pictures are drawn.
    if (skin_.Empty())
        return image;

    QPainter painter(&image);
    const auto pick = [](bool pressed, bool hot, Picture normal) {
        // Each button's Normal, Hover and Down pictures are consecutive, so Close_Normal + 2 is
        // Close_Down.
        return static_cast<Picture>(normal + (pressed ? 2 : hot ? 1 : 0));
    };
    // The pressed state wins over the hot one; a hot button is drawn one pixel higher.
    const auto draw = [&](const TRect& rect, bool pressed, bool hot, Picture normal) {
        pictures_[pick(pressed, hot, normal)].Draw(
            painter, rect.Left, hot && !pressed ? rect.Top - 1 : rect.Top);
    };
    if (style_.MinMaxButtons) {
        draw(GetMinButtonRect(), MinPressed, MinHot, Min_Normal);
        // A maximised window shows the Restore pictures on its max button.
        draw(GetMaxButtonRect(), MaxPressed, MaxHot, Maximized() ? Restore_Normal : Max_Normal);
    }
    draw(GetCloseButtonRect(), ClosePressed, CloseHot, Close_Normal);
    return image;
}

void TSkinnedFrame::DrawCaptionAndBorders()
{
    // Only the frame outside the client area is invalidated, so the client's controls are not
    // repainted for a caption change.
    ++redrawCount_;
    captionBuffer_ = ComposeCaption();
    QRegion frame(rect());
    frame -= QRegion(client_->geometry());
    update(frame);
}

void TSkinnedFrame::paintEvent(QPaintEvent*)
{
    Guarded([&] {
        QPainter painter(this);
        // A paint can come before any resize composed the buffer, and a width change must not
        // paint a stale band.
        if (captionBuffer_.width() != width())
            captionBuffer_ = ComposeCaption();
        // Composed off-screen, so the caption reaches the window in one piece.
        painter.drawImage(0, 0, captionBuffer_);
        PaintFrameBorders(painter, skin_, width(), height());
    });
}

void TSkinnedFrame::PaintClientBackground(QPainter& painter, const QRect& area) const
{
    PaintSkinBackground(painter, skin_, client_->geometry().topLeft(), area);
}

void TSkinnedFrame::LayoutClient()
{
    // Clamped at zero for windows smaller than the frame itself.
    client_->setGeometry(BorderWidth, CaptionHeight, std::max(width() - 2 * BorderWidth, 0),
        std::max(height() - CaptionHeight - BorderWidth, 0));
}

void TSkinnedFrame::resizeEvent(QResizeEvent* event)
{
    Guarded([&] {
        QWidget::resizeEvent(event);
        LayoutClient();
        DrawCaptionAndBorders();
    });
}

void TSkinnedFrame::changeEvent(QEvent* event)
{
    Guarded([&] {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::FontChange)
            DrawCaptionAndBorders();
    });
}

void TSkinnedFrame::showEvent(QShowEvent* event)
{
    Guarded([&] {
        if (!created_)
            FormCreate();
        QWidget::showEvent(event);
    });
}

void TSkinnedFrame::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // QuitModal receives the close event and loop_, which ShowModal's RunModal uses for its loop.
    QuitModal(*event, loop_);
}

void TSkinnedFrame::ShowModal()
{
    RunModal(*this, loop_);
}

void TSkinnedFrame::MsgNCMouseMove(const QPoint& p)
{
    const struct {
        int code;
        bool& hot;
    } buttons[] = {{HTMINBUTTON, MinHot}, {HTMAXBUTTON, MaxHot}, {HTCLOSE, CloseHot}};
    // Moving onto the caption or off the window clears nothing here; only the timer does.
    const int code = MsgNCHitTest(p);
    for (const auto& b : buttons) {
        if (b.code != code)
            continue;
        // One button is hot at a time.
        for (const auto& other : buttons)
            if (&other != &b)
                other.hot = false;
        if (!b.hot) {
            b.hot = true;
            DrawCaptionAndBorders();
            // The timer starts only when a button newly lights, and redrawing happens only then.
            Timer_ui->start();
        }
    }
    // A button the cursor has left is cleared by the timer.
}

void TSkinnedFrame::Timer_uiTimer()
{
    Guarded([&] {
        const QPoint p = mapFromGlobal(QCursor::pos());
        const auto cool = [&](const TRect& zone, bool& hot) {
            if (hot && !zone.Contains(p.x(), p.y())) {
                hot = false;
                // Stopping at the first cooled button works because at most one is lit.
                Timer_ui->stop();
                DrawCaptionAndBorders();
            }
        };
        cool(HotZone(GetCloseButtonRect(), true), CloseHot);
        if (style_.MinMaxButtons) {
            cool(HotZone(GetMaxButtonRect(), false), MaxHot);
            cool(HotZone(GetMinButtonRect(), false), MinHot);
        }
    });
}

void TSkinnedFrame::MsgNCLButtonDown(int hitCode, const QPoint& globalPos)
{
    // Cleared on every press so that a release after an unrelated press does not cancel a move
    // that never started.
    systemMove_ = false;
    switch (hitCode) {
    case HTMINBUTTON:
    case HTMAXBUTTON:
    case HTCLOSE:
        (hitCode == HTMINBUTTON ? MinPressed : hitCode == HTMAXBUTTON ? MaxPressed : ClosePressed) = true;
        // The grab lets the release arrive here even when it lands outside the window, so the
        // pressed state is always cleared.
        grabMouse();
        DrawCaptionAndBorders();
        return;
    case HTCAPTION:
        if (!style_.MinMaxButtons) {
            // Dragging by the caption works in every window state.
            dragStartGlobal_ = globalPos;
            dragStartGeometry_ = geometry();
            if (HandMoveToWindowSystem())
                return;
            break;
        }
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
        // The edges come from the hit code: HTTOPLEFT, for example, gives the left and top edges.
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

bool TSkinnedFrame::HandMoveToWindowSystem()
{
    // From the press, not from where the pointer is by now: a move that starts once the mouse
    // has gone some way must not leave the window that far behind.
    systemMove_ = windowHandle() && vrn::platform::StartSystemMoveFrom(windowHandle(), dragStartGlobal_);
    return systemMove_;
}

void TSkinnedFrame::DragTo(const QPoint& globalPos)
{
    // For a caption drag, a window starting at (100, 100) and pressed at (150, 110) moves to (120,
    // 120) when the pointer reaches (170, 130).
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

void TSkinnedFrame::EndCapture()
{
    // The grab is released only when this window holds it.
    if (mouseGrabber() == this)
        releaseMouse();
}

void TSkinnedFrame::ReleaseCaptionButton(const QPoint& p)
{
    const int x = p.x(), y = p.y();
    // An action runs only when the release lands on the same button that was pressed; a release
    // elsewhere clears all pressed states without a command.
    if (style_.MinMaxButtons && GetMinButtonRect().Contains(x, y) && MinPressed) {
        EndCapture();
        MinPressed = false;
        DrawCaptionAndBorders();
        SysCommand(SC_MINIMIZE);
    } else if (style_.MinMaxButtons && GetMaxButtonRect().Contains(x, y) && MaxPressed) {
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

void TSkinnedFrame::mousePressEvent(QMouseEvent* event)
{
    Guarded([&] {
        if (event->button() != Qt::LeftButton) {
            QWidget::mousePressEvent(event);
            return;
        }
        MsgNCLButtonDown(MsgNCHitTest(event->position().toPoint()), event->globalPosition().toPoint());
    });
}

void TSkinnedFrame::mouseMoveEvent(QMouseEvent* event)
{
    Guarded([&] {
        const QPoint global = event->globalPosition().toPoint();
        if (captionPressed_) {
            // A press on the caption waits here until the pointer has gone the start-drag
            // distance; if the button comes up before that, it was only a click.
            if (!(event->buttons() & Qt::LeftButton)) {
                captionPressed_ = false;
            } else if ((global - dragStartGlobal_).manhattanLength() >= QApplication::startDragDistance()) {
                captionPressed_ = false;
                if (HandMoveToWindowSystem())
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

void TSkinnedFrame::mouseReleaseEvent(QMouseEvent* event)
{
    Guarded([&] {
        if (event->button() != Qt::LeftButton) {
            QWidget::mouseReleaseEvent(event);
            return;
        }
        const QPoint global = event->globalPosition().toPoint();
        if (systemMove_) {
            // The button came up before the window system took the move over, so it never
            // will: the window goes where the pointer has taken it.
            systemMove_ = false;
            vrn::platform::CancelSystemMove(windowHandle());
            // For example, pressed at (150, 110) on a window at (100, 100) and released at (170,
            // 130), the window ends at (120, 120).
            move(dragStartGeometry_.topLeft() + global - dragStartGlobal_);
        }
        // The last move has placed the window already.
        dragZone_ = HTNOWHERE;
        captionPressed_ = false;
        ReleaseCaptionButton(mapFromGlobal(global));
    });
}

void TSkinnedFrame::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!style_.MinMaxButtons) {
        // The second click of a double click is a plain press: on the caption it starts a
        // drag, it never maximises or restores.
        mousePressEvent(event);
        return;
    }
    Guarded([&] {
        const QPoint p = event->position().toPoint();
        // Only a left double click on the caption band toggles maximise and restore; elsewhere it
        // does nothing.
        if (event->button() == Qt::LeftButton && Rect(0, 0, width(), CaptionHeight).Contains(p.x(), p.y()))
            SysCommand(Maximized() ? SC_RESTORE : SC_MAXIMIZE);
    });
}

} // namespace vrn::skin
