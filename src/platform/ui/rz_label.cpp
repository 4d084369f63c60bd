/*
 * Paints a QLabel's single-line text three times: the highlight one pixel up and left, the shadow
 * one pixel down and right, then the palette's WindowText colour in place. Each pass uses the
 * contents rect shrunk by the relief, and the size hints grow by the same pixels.
 */
#include "platform/ui/rz_label.h"

#include <QPainter>

namespace vrn::platform {

namespace {

constexpr int kRelief = 1;

} // namespace

TRzLabel::TRzLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setAutoFillBackground(false); // the parent's colour shows around the text
}

void TRzLabel::SetFontColor(const QColor& colour)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}

QSize TRzLabel::sizeHint() const
{
    return QLabel::sizeHint() + QSize(2 * kRelief, 2 * kRelief);
}

QSize TRzLabel::minimumSizeHint() const
{
    return QLabel::minimumSizeHint() + QSize(2 * kRelief, 2 * kRelief);
}

void TRzLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    const QRect r = contentsRect().adjusted(kRelief, kRelief, -kRelief, -kRelief);
    const int flags = static_cast<int>(alignment()) | Qt::TextSingleLine;
    // The text colour goes last, over both relief layers.
    p.setPen(HighlightColor());
    p.drawText(r.translated(-kRelief, -kRelief), flags, text());
    p.setPen(ShadowColor());
    p.drawText(r.translated(kRelief, kRelief), flags, text());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(r, flags, text());
}

} // namespace vrn::platform
