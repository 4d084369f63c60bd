#include "skin/skinned_dialog.h"

#include "platform/ui/application.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <exception>

using namespace vrn::platform;
using vrn::skin::TSkinPicture;

namespace {

constexpr int MinTrackWidth = 200;
constexpr int MinTrackHeight = 50;

// Size of the shipped close picture, used while it is missing.
constexpr int CloseWidth = 33;
constexpr int ButtonHeight = 19;

} // namespace

TformObject2::TformObject2(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    vrn::skin::InitSkinResources();
    client_ = new vrn::skin::TSkinClient(
        this, [this](QPainter& painter, const QRect& area) { PaintClientBackground(painter, area); });
    client_->setObjectName(QStringLiteral("ClientArea"));

    Timer_ui = new QTimer(this);
    Timer_ui->setInterval(30);
    connect(Timer_ui, &QTimer::timeout, this, &TformObject2::Timer_uiTimer);

    QFont f(QString::fromUtf8("微软雅黑"));
    f.setPixelSize(12);
    setFont(f);
    setWindowTitle(QString::fromUtf8("标题"));
    setMouseTracking(true);
    setMinimumSize(MinTrackWidth, MinTrackHeight);
    SetClientSize(518, 324);
}

TformObject2::~TformObject2()
{
    FormDestroy();
}

void TformObject2::SetClientSize(int w, int h)
{
    resize(w + 2 * BorderWidth, h + CaptionHeight + BorderWidth);
    // A hidden window hears of its size only when shown; its controls are laid out before.
    LayoutClient();
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect desk = s->availableGeometry();
        move(desk.center() - rect().center());
    }
}

void TformObject2::FormCreate()
{
    created_ = true;
    // The border style is none whatever the dialog was made with; changing the flags would
    // hide a visible window, so only when they differ.
    if (!(windowFlags() & Qt::FramelessWindowHint))
        setWindowFlags(windowFlags() | Qt::FramelessWindowHint);

    skin_ = vrn::skin::LoadConfiguredSkin();
    static const char* const names[PictureCount] = {"Close_Down", "Close_Hover", "Close_Normal"};
    for (int i = 0; i < PictureCount; ++i) {
        pictures_[i] = TPNGObject();
        try {
            pictures_[i].LoadFromResourceName(QString::fromLatin1(names[i]));
        } catch (const std::exception&) {
            // A missing picture leaves the button blank; its zone keeps the shipped size.
        }
    }
    icon_ = vrn::skin::LoadCaptionIcon();
    DrawCaptionAndBorders();
    update();
}

void TformObject2::FormDestroy()
{
    skin_.Bitmap = TBitmap();
    skin_.Image = QImage();
    for (auto& p : pictures_)
        p = TPNGObject();
    icon_ = QImage();
    captionBuffer_ = QImage();
}

TRect TformObject2::GetCloseButtonRect() const
{
    const TPNGObject& normal = pictures_[Close_Normal];
    const int w = normal.Empty() ? CloseWidth : normal.Width();
    const int h = normal.Empty() ? ButtonHeight : normal.Height();
    return Rect(width() - w, 0, width(), h);
}

TRect TformObject2::CloseHotZone() const
{
    const TRect r = GetCloseButtonRect();
    return Rect(r.Left, r.Top + GripWidth, r.Right - GripWidth, r.Bottom);
}

int TformObject2::MsgNCHitTest(const QPoint& p) const
{
    const int x = p.x(), y = p.y(), W = width(), H = height();
    if (CloseHotZone().Contains(x, y))
        return HTCLOSE;
    if (Rect(0, 0, W, CaptionHeight).Contains(x, y))
        return HTCAPTION;
    if (Rect(BorderWidth, CaptionHeight, W - BorderWidth, H - BorderWidth).Contains(x, y))
        return HTCLIENT;
    if (Rect(0, 0, W, H).Contains(x, y))
        return HTBORDER;
    return HTNOWHERE;
}

TCaptionButtonState TformObject2::ButtonState() const
{
    TCaptionButtonState s;
    s.CloseHot = CloseHot;
    s.ClosePressed = ClosePressed;
    s.TimerActive = Timer_ui->isActive();
    return s;
}

QImage TformObject2::ComposeCaption() const
{
    QImage image = vrn::skin::ComposeCaptionBand(skin_, width(), icon_, font(), windowTitle());
    if (skin_.Empty())
        return image;
    QPainter painter(&image);
    const TRect r = GetCloseButtonRect();
    if (ClosePressed)
        pictures_[Close_Down].Draw(painter, r.Left, r.Top);
    else if (CloseHot)
        pictures_[Close_Hover].Draw(painter, r.Left, r.Top - 1);
    else
        pictures_[Close_Normal].Draw(painter, r.Left, r.Top);
    return image;
}

void TformObject2::DrawCaptionAndBorders()
{
    ++redrawCount_;
    captionBuffer_ = ComposeCaption();
    QRegion frame(rect());
    frame -= QRegion(client_->geometry());
    update(frame);
}

void TformObject2::paintEvent(QPaintEvent*)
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

void TformObject2::PaintClientBackground(QPainter& painter, const QRect& area) const
{
    vrn::skin::PaintSkinBackground(painter, skin_, client_->geometry().topLeft(), area);
}

void TformObject2::resizeEvent(QResizeEvent* event)
{
    Guarded([&] {
        QWidget::resizeEvent(event);
        // No window region: the corners stay square.
        LayoutClient();
        DrawCaptionAndBorders();
    });
}

void TformObject2::LayoutClient()
{
    client_->setGeometry(BorderWidth, CaptionHeight, std::max(width() - 2 * BorderWidth, 0),
        std::max(height() - CaptionHeight - BorderWidth, 0));
}

void TformObject2::changeEvent(QEvent* event)
{
    Guarded([&] {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::FontChange)
            DrawCaptionAndBorders();
    });
}

void TformObject2::showEvent(QShowEvent* event)
{
    Guarded([&] {
        if (!created_)
            FormCreate();
        QWidget::showEvent(event);
    });
}

void TformObject2::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    vrn::skin::QuitModal(*event, loop_);
}

void TformObject2::ShowModal()
{
    vrn::skin::RunModal(*this, loop_);
}

void TformObject2::SysCommand(int command)
{
    Q_EMIT SystemCommand(command);
    if (command == SC_CLOSE)
        close();
}

void TformObject2::MsgNCMouseMove(const QPoint& p)
{
    if (MsgNCHitTest(p) == HTCLOSE && !CloseHot) {
        CloseHot = true;
        DrawCaptionAndBorders();
        Timer_ui->start();
    }
}

void TformObject2::Timer_uiTimer()
{
    Guarded([&] {
        const QPoint p = mapFromGlobal(QCursor::pos());
        if (CloseHot && !CloseHotZone().Contains(p.x(), p.y())) {
            CloseHot = false;
            Timer_ui->stop();
            DrawCaptionAndBorders();
        }
    });
}

void TformObject2::MsgNCLButtonDown(int hitCode, const QPoint& globalPos)
{
    if (hitCode == HTCLOSE) {
        ClosePressed = true;
        grabMouse();
        DrawCaptionAndBorders();
        return;
    }
    if (hitCode != HTCAPTION)
        return;
    // Dragging by the caption works in every window state.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    // The window system would not take it over (no window manager, offscreen).
    dragging_ = true;
    dragStartGlobal_ = globalPos;
    dragStartPos_ = pos();
}

void TformObject2::EndCapture()
{
    if (mouseGrabber() == this)
        releaseMouse();
}

void TformObject2::ReleaseCaptionButton(const QPoint& p)
{
    if (!ClosePressed)
        return;
    EndCapture();
    ClosePressed = false;
    DrawCaptionAndBorders();
    if (GetCloseButtonRect().Contains(p.x(), p.y()))
        SysCommand(SC_CLOSE);
}

void TformObject2::mousePressEvent(QMouseEvent* event)
{
    Guarded([&] {
        if (event->button() != Qt::LeftButton) {
            QWidget::mousePressEvent(event);
            return;
        }
        MsgNCLButtonDown(MsgNCHitTest(event->position().toPoint()), event->globalPosition().toPoint());
    });
}

void TformObject2::mouseMoveEvent(QMouseEvent* event)
{
    Guarded([&] {
        const QPoint global = event->globalPosition().toPoint();
        if (dragging_) {
            if (event->buttons() & Qt::LeftButton)
                move(dragStartPos_ + (global - dragStartGlobal_));
            else
                dragging_ = false;
            return;
        }
        // While the button holds the mouse, hovering is over.
        if (ClosePressed)
            return;
        MsgNCMouseMove(mapFromGlobal(global));
    });
}

void TformObject2::mouseReleaseEvent(QMouseEvent* event)
{
    Guarded([&] {
        if (event->button() != Qt::LeftButton) {
            QWidget::mouseReleaseEvent(event);
            return;
        }
        dragging_ = false;
        ReleaseCaptionButton(mapFromGlobal(event->globalPosition().toPoint()));
    });
}

void TformObject2::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second click of a double click is a plain press: on the caption it starts a drag,
    // it never maximises or restores.
    mousePressEvent(event);
}
