// TformObject2: the skinned fixed-size dialog base — caption band, borders and a close button only.
#pragma once

#include "platform/gfx/png_image.h"
#include "skin/skin_frame.h"
#include "skin/skinned_window.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <array>

class QEventLoop;
class QTimer;

// The skinned frame of the workbench's fixed-size dialogs: the caption band, borders and
// client background of TformObject, but only a close button, no resize grips, square corners
// and no maximising from the caption. Derived dialogs put their controls into ClientArea().
//
// FormCreate loads the skin; a dialog whose creation has not run by the time it is first shown
// runs it then.
class TformObject2 : public QWidget {
    Q_OBJECT

public:
    explicit TformObject2(QWidget* parent = nullptr);
    ~TformObject2() override;

    QWidget* ClientArea() const { return client_; }

    // Sizes the window so that its client area is w x h and centres it on the desktop.
    void SetClientSize(int w, int h);

    // Reads the skin number afresh and loads the skin picture and the close button's
    // pictures. A number that names no picture falls back to skin "1"; a missing close picture
    // leaves the button blank with the shipped size.
    void FormCreate();
    // Frees the pictures; the dialog then paints in its fill colour only.
    void FormDestroy();

    vrn::platform::TColor SkinColor() const { return skin_.Color; }
    QString SkinNumber() const { return skin_.Number; }
    const vrn::platform::TBitmap& SkinBitmap() const { return skin_.Bitmap; }

    // Zone of a point in window coordinates: the close button, the caption band, else
    // HTCLIENT inside the client area, HTBORDER elsewhere in the window, HTNOWHERE outside.
    // Never a resize zone.
    int MsgNCHitTest(const QPoint& p) const;

    vrn::platform::TRect GetCloseButtonRect() const;

    // The dialog sends itself only SC_CLOSE, which closes it; other commands are ignored.
    void SysCommand(int command);

    // Shows the dialog application-modal and returns once it has closed.
    void ShowModal();

    // Test seam: the close button's flags (the others stay false) and how often the caption
    // was composed.
    TCaptionButtonState ButtonState() const;
    int CaptionRedrawCount() const { return redrawCount_; }

Q_SIGNALS:
    // Emitted before a system command is carried out.
    void SystemCommand(int command);

public Q_SLOTS:
    // Hover end, every 30 ms while the close button is hot.
    void Timer_uiTimer();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    void PaintClientBackground(QPainter& painter, const QRect& area) const;

private:
    enum Picture { Close_Down, Close_Hover, Close_Normal, PictureCount };

    void LayoutClient();
    void DrawCaptionAndBorders();
    QImage ComposeCaption() const;
    vrn::platform::TRect CloseHotZone() const;

    void MsgNCMouseMove(const QPoint& p);
    void MsgNCLButtonDown(int hitCode, const QPoint& globalPos);
    void ReleaseCaptionButton(const QPoint& p);
    void EndCapture();

    QWidget* client_ = nullptr;
    QTimer* Timer_ui = nullptr;
    QEventLoop* loop_ = nullptr;

    bool created_ = false;
    vrn::skin::TSkinPicture skin_;
    std::array<vrn::platform::TPNGObject, PictureCount> pictures_;
    QImage icon_;
    QImage captionBuffer_;
    int redrawCount_ = 0;

    bool CloseHot = false;
    bool ClosePressed = false;

    // Caption drag where the window system does not take it over.
    bool dragging_ = false;
    QPoint dragStartGlobal_;
    QPoint dragStartPos_;
};
