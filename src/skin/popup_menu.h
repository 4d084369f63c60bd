// TMenuObject: the flat, dark popup menu that runs modally without taking the owner's activation.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

class QEvent;
class QEventLoop;
class QKeyEvent;
class QMouseEvent;
class QWidget;

// The workbench's popup menu: a flat, dark list of text items in a borderless top-most
// window at a screen position chosen by the caller. Popup runs it modally in a loop of its
// own and never takes the activation from the owner window: the menu keys (Enter, Esc, Up,
// Down) are taken from the keyboard of the whole program, every other key still reaches the
// owner's focused control, and a press outside the menu closes it and then reaches what was
// pressed. An object serves one Popup.
class TMenuObject {
public:
    TMenuObject(QWidget* ownerWnd, int left, int top, int width, int itemHeight, const QColor& color,
        const QColor& hotColor);
    ~TMenuObject();
    TMenuObject(const TMenuObject&) = delete;
    TMenuObject& operator=(const TMenuObject&) = delete;

    void AddItem(const QString& caption);

    // The index of the chosen item (0 for the first added), -1 when the menu closed without
    // a choice, -2 when the menu window cannot be made. Blocks until the menu ends and
    // leaves no window behind.
    int Popup();

    // State for callers and tests.
    const QStringList& Items() const { return Items_; }
    const QVector<QRect>& ItemRects() const { return ItemRects_; }
    int Height() const { return Height_; }
    int ItemHeight() const { return ItemHeight_; }
    int HotIndex() const { return HotIndex_; }
    // The popup window while Popup runs, else null.
    QWidget* MenuWnd() const { return MenuWnd_; }

private:
    class MenuWindow;
    friend class MenuWindow;

    void LayoutItems();
    bool CreateMenuWindow();
    void ReleaseMenuWindow();
    void PaintItems(QWidget& target);
    int ItemAtPoint(const QPoint& p) const;
    void InvalidateMenu();
    static bool IsMenuKey(int key);
    bool IsMenuWindow(const QObject* o) const;
    void CloseMenuWindow();

    // The popup window's own handling of what the routing hands it.
    void MenuKeyDown(int key);
    void MenuMouseMove(const QPoint& local, const QPoint& global);
    void MenuMousePress();
    void MenuMouseLeave();

    // The routing of every event of the program while the menu is open; true swallows it.
    bool RouteEvent(QObject* receiver, QEvent* event);
    void PassOnPress(const QMouseEvent& press);
    void EndLoop(int result);

    QPointer<QWidget> OwnerWnd_;
    int Left_;
    int Top_;
    int Width_;
    int Height_ = 0;
    int ItemHeight_;
    QColor Color_;
    QColor HotColor_;
    QVector<QRect> ItemRects_;
    QStringList Items_;
    QImage Buffer_;
    QPointer<QWidget> MenuWnd_;
    int HotIndex_ = -1;
    bool Done_ = false;
    QPoint LastCursorPos_;

    QEventLoop* loop_ = nullptr;
    bool running_ = false;
    int result_ = -1;
};
