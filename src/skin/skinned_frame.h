// TSkinnedFrame: the frame the skinned main-window and dialog bases share — caption band,
// borders, client background, caption buttons, hit zones, dragging and the modal run.
#pragma once

#include "platform/gfx/bitmap.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/png_image.h"
#include "skin/frame_parts.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>
#include <array>

class QEventLoop;
class QTimer;

// Zone codes of the hit test, with the values the window system has always used for them.
constexpr int HTNOWHERE = 0;
constexpr int HTCLIENT = 1;
constexpr int HTCAPTION = 2;
constexpr int HTMINBUTTON = 8;
constexpr int HTMAXBUTTON = 9;
constexpr int HTLEFT = 10;
constexpr int HTRIGHT = 11;
constexpr int HTTOP = 12;
constexpr int HTTOPLEFT = 13;
constexpr int HTTOPRIGHT = 14;
constexpr int HTBOTTOM = 15;
constexpr int HTBOTTOMLEFT = 16;
constexpr int HTBOTTOMRIGHT = 17;
constexpr int HTBORDER = 18;
constexpr int HTCLOSE = 20;

// System commands the caption buttons send to their window.
constexpr int SC_MINIMIZE = 0xF020;
constexpr int SC_MAXIMIZE = 0xF030;
constexpr int SC_CLOSE = 0xF060;
constexpr int SC_RESTORE = 0xF120;

// The caption buttons' flags: hot while the mouse is over a button, pressed while a press on
// it has not been released. A skinned window keeps its own in these.
struct TCaptionButtonFlags {
    bool MinHot = false;
    bool MaxHot = false;
    bool CloseHot = false;
    bool MinPressed = false;
    bool MaxPressed = false;
    bool ClosePressed = false;
};

// What the caption buttons show, for tests and derived windows that need to know: the
// window's own flags and whether Timer_ui is running (some button is hot).
struct TCaptionButtonState : TCaptionButtonFlags {
    bool TimerActive = false;
};

namespace vrn::skin {

// Which buttons and grips a skinned window has. Every window has a close button.
struct TFrameStyle {
    // Minimise and maximise/restore buttons left of the close button. With them a double click
    // on the caption maximises or restores, so a caption drag waits until the mouse moves, and
    // a maximised window cannot be dragged. Without them the second click of a double click is
    // a plain press and the caption drags in every window state.
    bool MinMaxButtons = false;
    // Resize grips, 5 pixels deep, along every edge while the window is not maximised.
    bool Grips = false;
};

// A frameless top-level window that paints its own caption band and borders from a skin
// picture. Derived windows put their controls into ClientArea(), inset by 10, 50, 10, 10.
//
// FormCreate loads the skin; a derived window calls it first from its own creation. A window
// whose creation has not run by the time it is first shown runs FormCreate then.
class TSkinnedFrame : public QWidget, private TCaptionButtonFlags {
    Q_OBJECT

public:
    ~TSkinnedFrame() override;

    QWidget* ClientArea() const { return client_; }

    // Reads the skin number (vrn_custom.ini of the program folder, [option] skin, default "1")
    // afresh, loads and prepares the skin picture and loads the pictures of the window's
    // buttons. A number that names no picture falls back to skin "1"; a missing button picture
    // leaves its button blank with the shipped size. The window stays usable either way.
    virtual void FormCreate();
    // Frees the pictures; the window then paints in its fill colour only.
    virtual void FormDestroy();

    // Fill colour of the window: the skin picture's average colour.
    vrn::platform::TColor SkinColor() const { return skin_.Color; }
    // The skin whose picture is shown ("1" after a fallback).
    QString SkinNumber() const { return skin_.Number; }
    const vrn::platform::TBitmap& SkinBitmap() const { return skin_.Bitmap; }

    // Zone of a point in window coordinates: a button, a grip (not while maximised), the
    // caption, else HTCLIENT inside the client area, HTBORDER elsewhere in the window and
    // HTNOWHERE outside it.
    int MsgNCHitTest(const QPoint& p) const;

    vrn::platform::TRect GetCloseButtonRect() const;

    // Acts on a system command; the caption buttons send them.
    virtual void SysCommand(int command) = 0;

    // Shows the window application-modal and returns once it has closed.
    void ShowModal();

    // A window in its normal state is shown inside the available area of its screen: no
    // larger than it, and moved onto it where it would extend past it.
    void setVisible(bool visible) override;

    // Test seam: the buttons' flags (those of missing buttons stay false) and how often the
    // caption was composed.
    TCaptionButtonState ButtonState() const;
    int CaptionRedrawCount() const { return redrawCount_; }

Q_SIGNALS:
    // Emitted before a system command is carried out.
    void SystemCommand(int command);

public Q_SLOTS:
    // Hover end, every 30 ms while a button is hot.
    void Timer_uiTimer();

protected:
    TSkinnedFrame(QWidget* parent, TFrameStyle style);

    // Only with minimise and maximise buttons.
    vrn::platform::TRect GetMaxButtonRect() const;
    vrn::platform::TRect GetMinButtonRect() const;

    bool Maximized() const;
    // `r` kept inside the available area of the window's screen (KeptInside).
    QRect OnScreen(const QRect& r) const;
    // Gives the client area the window's size less the frame.
    void LayoutClient();
    // Composes the caption afresh and repaints the frame around the client area.
    void DrawCaptionAndBorders();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Ends ShowModal once the close is accepted.
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    // Paints the client background: the skin picture continued at the client's window
    // coordinates, SkinColor beyond it.
    void PaintClientBackground(QPainter& painter, const QRect& area) const;

private:
    enum Picture {
        Min_Normal,
        Min_Hover,
        Min_Down,
        Max_Normal,
        Max_Hover,
        Max_Down,
        Restore_Normal,
        Restore_Hover,
        Restore_Down,
        Close_Normal,
        Close_Hover,
        Close_Down,
        PictureCount
    };

    void LoadPictures();
    QImage ComposeCaption() const;

    void MsgNCMouseMove(const QPoint& p);
    void MsgNCLButtonDown(int hitCode, const QPoint& globalPos);
    void ReleaseCaptionButton(const QPoint& p);
    void EndCapture();
    // Hands a caption drag that began at dragStartGlobal_ to the window system; false when
    // the window is to follow the mouse itself.
    bool HandMoveToWindowSystem();
    void DragTo(const QPoint& globalPos);

    vrn::platform::TRect HotZone(const vrn::platform::TRect& button, bool close) const;
    int PictureWidth(Picture picture, int fallback) const;

    const TFrameStyle style_;
    QWidget* client_ = nullptr;
    QTimer* Timer_ui = nullptr;
    QEventLoop* loop_ = nullptr;

    bool created_ = false;
    TSkinPicture skin_;
    std::array<vrn::platform::TPNGObject, PictureCount> pictures_;
    QImage icon_;
    QImage captionBuffer_;
    int redrawCount_ = 0;

    // A press on the caption that has not become a move yet.
    bool captionPressed_ = false;
    // A caption drag handed to the window system that it may not have taken up yet.
    bool systemMove_ = false;
    // Manual move or resize where the window system does not take it over.
    int dragZone_ = HTNOWHERE;
    QPoint dragStartGlobal_;
    QRect dragStartGeometry_;
};

} // namespace vrn::skin
