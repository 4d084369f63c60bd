/*
 * Implements the borderless, top-most wait notice and the global Frm_message that ShowWaitMessage
 * drives. The window paints two nested outlined rectangles and carries one centred label.
 * ShowWaitMessage has no effect until Frm_message has been created.
 */
#include "launcher/wait_message.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

#include "platform/text/qt_text.h"

TFrm_message* Frm_message = nullptr;

namespace {

// A rectangle shape of the class library: the pen lies inside the bounds.
void DrawShape(QPainter& p, const QRect& bounds, QColor brush, QColor pen, int penWidth)
{
    p.fillRect(bounds, brush);
    QPen outline(pen, penWidth);
    outline.setJoinStyle(Qt::MiterJoin);
    p.setPen(outline);
    p.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the outline is inset by half its width. With width 2 the
    // rectangle moves in by 1 on each side, and the stroke then fills exactly the outer two pixels
    // instead of being half clipped.
    const qreal half = penWidth / 2.0;
    p.drawRect(QRectF(bounds).adjusted(half, half, -half, -half));
}

} // namespace

TFrm_message::TFrm_message(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Frm_message"));
    setWindowTitle(QStringLiteral("Tarnell-信息提示"));
    setFixedSize(494, 97);

    Label1 = new QLabel(vrn::platform::Utf8ToQString(kWaitMessageInitialText), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(27, 42, 440, 12);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(false);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    Label1->setFont(font);
    QPalette pal = Label1->palette();
    pal.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80)); // navy
    Label1->setPalette(pal);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Without a primary screen the window keeps its default position.
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void TFrm_message::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The full-window shape is drawn first so that the inner one at 17,17 paints over it.
    DrawShape(p, rect(), QColor(0xFF, 0xBA, 0x75), QColor(0xFF, 0x80, 0x00), 2); // Shape3
    DrawShape(p, QRect(17, 17, 459, 64), QColor(0xFF, 0xBA, 0x75), QColor(0xFF, 0x80, 0x40), 1); // Shape2
}

void ShowWaitMessage(const std::string& text, int mode)
{
    if (Frm_message == nullptr)
        return;
    switch (mode) {
    case 0:
        Frm_message->hide();
        break;
    case 1:
        Frm_message->show();
        Frm_message->raise();
        Frm_message->repaint();
        break;
    case 2:
        Frm_message->Label1->setText(QString::fromStdString(text));
        Frm_message->repaint();
        break;
    default:
        break;
    }
}
