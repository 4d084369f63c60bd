#include "skin/popup_menu.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>

namespace {

// Six leading spaces are the items' only indent.
const QString kIndent = QStringLiteral("      ");

bool IsMenuPress(const QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        const auto b = static_cast<const QMouseEvent*>(e)->button();
        return b == Qt::LeftButton || b == Qt::RightButton;
    }
    return e->type() == QEvent::MouseButtonDblClick
        && static_cast<const QMouseEvent*>(e)->button() == Qt::LeftButton;
}

bool IsMenuRelease(const QEvent* e)
{
    if (e->type() == QEvent::ContextMenu)
        return true;
    if (e->type() != QEvent::MouseButtonRelease)
        return false;
    const auto b = static_cast<const QMouseEvent*>(e)->button();
    return b == Qt::LeftButton || b == Qt::RightButton;
}

} // namespace

// The popup window: a borderless tool-tip-type window, so that showing it never activates
// it and the window system places it exactly where asked, above everything else.
class TMenuObject::MenuWindow : public QWidget {
public:
    MenuWindow(TMenuObject& menu, QWidget* owner)
        : QWidget(owner,
            Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
        , menu_(&menu)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        // Painting covers the whole window from the buffer: no erasing, no flicker.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setMouseTracking(true);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
        setWindowTitle(QStringLiteral("FrmMenu"));
    }

    // The menu has ended; the hidden window may outlive it for a while (GestureHandOn).
    void Detach() { menu_ = nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return menu_ && menu_->RouteEvent(watched, event);
    }
    void paintEvent(QPaintEvent*) override
    {
        if (menu_)
            menu_->PaintItems(*this);
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        if (menu_)
            menu_->MenuKeyDown(e->key());
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (menu_)
            menu_->MenuMouseMove(e->position().toPoint(), e->globalPosition().toPoint());
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (menu_ && (e->button() == Qt::LeftButton || e->button() == Qt::RightButton))
            menu_->MenuMousePress();
    }
    // The window takes no double-clicks: the second press of one is a press like the first.
    void mouseDoubleClickEvent(QMouseEvent* e) override { mousePressEvent(e); }
    void leaveEvent(QEvent*) override
    {
        if (menu_)
            menu_->MenuMouseLeave();
    }

private:
    TMenuObject* menu_;
};

namespace {

// Hands a mouse event to `window` at the same screen point, as the window system hands one
// over: the window picks the control, and a press makes the window hold the mouse for that
// control until its release. Handed over once the menu has gone. The event is made only
// then: an event shares its point with the pointing device until it is delivered, and later
// input would move it.
void HandOn(QWindow* window, const QMouseEvent& e)
{
    const QEvent::Type type = e.type();
    const QPointF global = e.globalPosition();
    const Qt::MouseButton button = e.button();
    const Qt::MouseButtons buttons = e.buttons();
    const Qt::KeyboardModifiers modifiers = e.modifiers();
    const QPointingDevice* device = e.pointingDevice();
    QMetaObject::invokeMethod(
        window,
        [window, type, global, button, buttons, modifiers, device] {
            QMouseEvent handed(
                type, window->mapFromGlobal(global), global, button, buttons, modifiers, device);
            QCoreApplication::sendEvent(window, &handed);
        },
        Qt::QueuedConnection);
}

// The press that closed the menu from outside began a gesture that belongs to the window it
// was handed to: a caption drag, a column sizing or a drag selection. Its moves and its
// release may still come to the menu's window, which held the mouse when the press came (a
// quick click's release always does). This keeps the hidden window until the gesture ends
// and hands each of them on to the window that got the press, so that its control follows
// the mouse and does not stay pressed and holding it. The gesture ends with the release, or
// without one when the buttons are found up (let go over another program) or the program
// loses the activation or the window.
class GestureHandOn : public QObject {
public:
    GestureHandOn(QWidget* menuWindow, QWindow* target)
        : QObject(target)
        , menuWindow_(menuWindow)
        , target_(target)
    {
        qApp->installEventFilter(this);
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive)
                End();
        });
    }
    ~GestureHandOn() override { delete menuWindow_.data(); }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (done_)
            return false;
        if (receiver == target_ && (event->type() == QEvent::Hide || event->type() == QEvent::Close)) {
            End();
            return false;
        }
        const bool toMenu
            = menuWindow_ && (receiver == menuWindow_ || receiver == menuWindow_->windowHandle());
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            End();
            if (!toMenu)
                return false; // the release went where the press went
            HandOnToTarget(*static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseMove:
            if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) {
                End(); // let go where this program did not see it
                return toMenu;
            }
            if (toMenu)
                HandOnToTarget(*static_cast<QMouseEvent*>(event));
            return toMenu;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return toMenu;
        default:
            return false;
        }
    }

private:
    void HandOnToTarget(const QMouseEvent& e)
    {
        if (target_)
            HandOn(target_, e);
    }
    void End()
    {
        if (done_)
            return;
        done_ = true;
        qApp->removeEventFilter(this);
        deleteLater();
    }

    QPointer<QWidget> menuWindow_;
    QPointer<QWindow> target_;
    bool done_ = false;
};

} // namespace

TMenuObject::TMenuObject(QWidget* ownerWnd, int left, int top, int width, int itemHeight, const QColor& color,
    const QColor& hotColor)
    : OwnerWnd_(ownerWnd)
    , Left_(left)
    , Top_(top)
    , Width_(width)
    , ItemHeight_(itemHeight)
    , Color_(color)
    , HotColor_(hotColor)
{
}

TMenuObject::~TMenuObject()
{
    ReleaseMenuWindow();
}

void TMenuObject::AddItem(const QString& caption)
{
    Items_ << caption;
}

void TMenuObject::LayoutItems()
{
    ItemRects_.clear();
    for (int i = 0; i < Items_.size(); ++i)
        ItemRects_ << QRect(QPoint(0, i * ItemHeight_), QPoint(Width_ - 1, (i + 1) * ItemHeight_ - 1));
    Height_ = static_cast<int>(Items_.size()) * ItemHeight_;
    Buffer_ = QImage(qMax(Width_, 1), qMax(Height_, 1), QImage::Format_RGB32);
    Buffer_.fill(Color_);
}

bool TMenuObject::CreateMenuWindow()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || !OwnerWnd_ || Width_ <= 0
        || Height_ <= 0)
        return false;
    MenuWnd_ = new MenuWindow(*this, OwnerWnd_->window());
    MenuWnd_->setGeometry(Left_, Top_, Width_, Height_);
    // Showing makes the native window (asking for its id first would make the owner's
    // controls native too); no native window means no menu.
    MenuWnd_->show();
    if (!MenuWnd_->windowHandle() || !MenuWnd_->isVisible()) {
        ReleaseMenuWindow();
        return false;
    }
    return true;
}

void TMenuObject::CloseMenuWindow()
{
    if (!MenuWnd_)
        return;
    qApp->removeEventFilter(MenuWnd_);
    if (QWidget::mouseGrabber() == MenuWnd_)
        MenuWnd_->releaseMouse();
    MenuWnd_->hide();
}

void TMenuObject::ReleaseMenuWindow()
{
    CloseMenuWindow();
    delete MenuWnd_.data();
    MenuWnd_ = nullptr;
}

int TMenuObject::Popup()
{
    // An object serves one Popup; a second one only repeats the first one's outcome.
    if (Done_)
        return HotIndex_;
    LayoutItems();
    if (Items_.isEmpty())
        return -1;
    if (!CreateMenuWindow())
        return -2;

    QEventLoop loop;
    result_ = -1;
    running_ = true;
    qApp->installEventFilter(MenuWnd_);
    MenuWnd_->grabMouse();
    QWindow* ownerWindow = OwnerWnd_->window()->windowHandle();
    QWindow* menuWindow = MenuWnd_->windowHandle();
    // The menu lasts while its owner keeps the activation.
    const auto focusWatch = QObject::connect(
        qApp, &QGuiApplication::focusWindowChanged, MenuWnd_, [this, ownerWindow, menuWindow](QWindow* now) {
            if (now != ownerWindow && now != menuWindow)
                EndLoop(-1);
        });
    const auto ownerWatch
        = QObject::connect(OwnerWnd_, &QObject::destroyed, MenuWnd_, [this] { EndLoop(-1); });

    QWindow* focus = QGuiApplication::focusWindow();
    if (focus && focus != ownerWindow && focus != menuWindow)
        EndLoop(-1);
    if (running_) {
        // A quit request ends this loop and, as Qt does for nested loops, the program's too.
        loop_ = &loop;
        loop.exec();
        loop_ = nullptr;
        running_ = false;
    }

    QObject::disconnect(focusWatch);
    QObject::disconnect(ownerWatch);
    ReleaseMenuWindow();
    return result_;
}

void TMenuObject::EndLoop(int result)
{
    if (!running_)
        return;
    running_ = false;
    result_ = result;
    if (loop_)
        loop_->exit(0);
}

bool TMenuObject::IsMenuKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_Up
        || key == Qt::Key_Down;
}

bool TMenuObject::IsMenuWindow(const QObject* o) const
{
    return MenuWnd_ && o == MenuWnd_.data();
}

void TMenuObject::InvalidateMenu()
{
    if (MenuWnd_)
        MenuWnd_->update();
}

int TMenuObject::ItemAtPoint(const QPoint& p) const
{
    for (int i = 0; i < ItemRects_.size(); ++i)
        if (ItemRects_[i].contains(p))
            return i;
    return -1;
}

void TMenuObject::PaintItems(QWidget& target)
{
    {
        QPainter canvas(&Buffer_);
        canvas.setFont(target.font());
        canvas.setPen(Qt::white);
        for (int i = 0; i < ItemRects_.size(); ++i) {
            const QRect& r = ItemRects_[i];
            canvas.fillRect(r, i == HotIndex_ ? HotColor_ : Color_);
            canvas.save();
            canvas.setClipRect(r);
            canvas.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, kIndent + Items_[i]);
            canvas.restore();
        }
    }
    QPainter(&target).drawImage(0, 0, Buffer_);
}

void TMenuObject::MenuKeyDown(int key)
{
    const int count = static_cast<int>(Items_.size());
    if (key == Qt::Key_Down && count > 0) {
        HotIndex_ = HotIndex_ < 0 || HotIndex_ >= count - 1 ? 0 : HotIndex_ + 1;
        InvalidateMenu();
    } else if (key == Qt::Key_Up && count > 0) {
        HotIndex_ = HotIndex_ <= 0 ? count - 1 : HotIndex_ - 1;
        InvalidateMenu();
    } else if (key == Qt::Key_Escape) {
        HotIndex_ = -1;
        Done_ = true;
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        Done_ = true;
    }
    LastCursorPos_ = QCursor::pos();
    if (Done_)
        EndLoop(HotIndex_);
}

void TMenuObject::MenuMouseMove(const QPoint& local, const QPoint& global)
{
    // A keyboard highlight stays until the mouse really moves.
    if (global == LastCursorPos_)
        return;
    const int index = ItemAtPoint(local);
    if (index != HotIndex_) {
        HotIndex_ = index;
        InvalidateMenu();
    }
}

void TMenuObject::MenuMousePress()
{
    Done_ = true;
    EndLoop(HotIndex_);
}

void TMenuObject::MenuMouseLeave()
{
    if (HotIndex_ >= 0) {
        HotIndex_ = -1;
        InvalidateMenu();
    }
}

void TMenuObject::PassOnPress(const QMouseEvent& press)
{
    QWidget* under = QApplication::widgetAt(press.globalPosition().toPoint());
    QWindow* window = under ? under->window()->windowHandle() : nullptr;
    if (!window)
        return;
    HandOn(window, press);
    // The menu's window hands on the rest of the gesture that the press began.
    if (MenuWnd_) {
        static_cast<MenuWindow*>(MenuWnd_.data())->Detach();
        new GestureHandOn(MenuWnd_, window);
        MenuWnd_ = nullptr;
    }
}

bool TMenuObject::RouteEvent(QObject* receiver, QEvent* event)
{
    if (!running_ || !receiver->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(receiver);
    const bool toMenu = IsMenuWindow(widget);

    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (!IsMenuKey(key) || toMenu)
            return false;
        // The menu keys are the menu's, whichever control has the focus: no shortcut and no
        // control sees them.
        if (event->type() == QEvent::KeyPress)
            MenuKeyDown(key);
        event->accept();
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        if (!IsMenuPress(event))
            return false;
        auto* press = static_cast<QMouseEvent*>(event);
        if (toMenu && MenuWnd_->rect().contains(press->position().toPoint()))
            return false;
        // Outside the menu: the menu closes and what was pressed gets the press once.
        CloseMenuWindow();
        PassOnPress(*press);
        EndLoop(-1);
        return true;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::ContextMenu:
        if (!IsMenuRelease(event) || toMenu)
            return false;
        QCoreApplication::postEvent(widget, event->clone());
        EndLoop(-1);
        return true;
    case QEvent::MouseMove:
        return !toMenu;
    default:
        return false;
    }
}
