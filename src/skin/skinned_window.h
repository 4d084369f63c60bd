// TformObject: the skinned main-window base — caption band, borders, hit zones and caption buttons.
#pragma once

#include "platform/gfx/bitmap.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/png_image.h"
#include "skin/skin_frame.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>
#include <array>
#include <optional>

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

// What the caption buttons show, for tests and derived windows that need to know.
struct TCaptionButtonState {
    bool MinHot = false;
    bool MaxHot = false;
    bool CloseHot = false;
    bool MinPressed = false;
    bool MaxPressed = false;
    bool ClosePressed = false;
    bool TimerActive = false; // Timer_ui is running (some button is hot)
};

// A frameless top-level window that paints its own caption band and borders from a skin
// picture. Derived windows put their controls into ClientArea(), inset by 10, 50, 10, 10.
//
// FormCreate loads the skin; a derived window calls it first from its own creation. A window
// whose creation has not run by the time it is first shown runs FormCreate then.
class TformObject : public QWidget {
    Q_OBJECT

public:
    explicit TformObject(QWidget* parent = nullptr);
    ~TformObject() override;

    QWidget* ClientArea() const { return client_; }

    // Reads the skin number (vrn_custom.ini of the program folder, [option] skin, default "1")
    // afresh, loads and prepares the skin picture and loads the caption-button pictures. A
    // number that names no picture falls back to skin "1"; the window stays usable either way.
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
    vrn::platform::TRect GetMaxButtonRect() const;
    vrn::platform::TRect GetMinButtonRect() const;

    // Acts on a system command as the window system would: minimise, maximise to the
    // available area of the screen, restore, close.
    void SysCommand(int command);

    // Also puts a window that was maximised while hidden onto the work area.
    void setVisible(bool visible) override;

    // Shows the window application-modal and returns once it has closed.
    void ShowModal();

    // Test seam: the buttons' flags and how often the caption was composed and redrawn.
    TCaptionButtonState ButtonState() const;
    int CaptionRedrawCount() const { return redrawCount_; }

Q_SIGNALS:
    // Emitted before a system command is carried out.
    void SystemCommand(int command);

public Q_SLOTS:
    // Hover end, every 30 ms while a button is hot.
    void Timer_uiTimer();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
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
    void DrawCaptionAndBorders();
    QImage ComposeCaption() const;
    void UpdateWindowMask();
    void ApplyMaximizedGeometry();
    void KeepCentred();
    bool Maximized() const;

    void MsgNCMouseMove(const QPoint& p);
    void MsgNCLButtonDown(int hitCode, const QPoint& globalPos);
    void MsgNCLButtonDblClk(const QPoint& p);
    void ReleaseCaptionButton(const QPoint& p);
    void EndCapture();
    void DragTo(const QPoint& globalPos);

    vrn::platform::TRect HotZone(const vrn::platform::TRect& button, bool close) const;
    int PictureWidth(Picture picture, int fallback) const;

    QWidget* client_ = nullptr;
    QTimer* Timer_ui = nullptr;
    QEventLoop* loop_ = nullptr;

    bool created_ = false;
    vrn::skin::TSkinPicture skin_;
    std::array<vrn::platform::TPNGObject, PictureCount> pictures_;
    QImage icon_;
    QImage captionBuffer_;
    int redrawCount_ = 0;

    bool MinHot = false;
    bool MaxHot = false;
    bool CloseHot = false;
    bool MinPressed = false;
    bool MaxPressed = false;
    bool ClosePressed = false;

    // A press on the caption that has not become a move yet.
    bool captionPressed_ = false;
    // Manual move or resize where the window system does not take it over.
    int dragZone_ = HTNOWHERE;
    QPoint dragStartGlobal_;
    QRect dragStartGeometry_;

    QRect normalGeometry_;
    // Where the window was last centred while hidden.
    std::optional<QPoint> centredAt_;
};
