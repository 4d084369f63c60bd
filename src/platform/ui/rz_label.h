// TRzLabel: a label whose text is drawn raised, with a highlight and a shadow.
#pragma once

#include <QColor>
#include <QLabel>

namespace vrn::platform {

// The Raize label with the raised text style: the text stands out of its background, lit
// from the top left (a highlight one pixel up and left, a shadow one pixel down and right).
class TRzLabel : public QLabel {
    Q_OBJECT
public:
    explicit TRzLabel(const QString& text, QWidget* parent = nullptr);

    // The colour of the text itself.
    void SetFontColor(const QColor& colour);

    // Colours of the relief: the system's button highlight and button shadow.
    static QColor HighlightColor() { return QColor(0xFF, 0xFF, 0xFF); }
    static QColor ShadowColor() { return QColor(0xA0, 0xA0, 0xA0); }

    // The text's size and one pixel on each side for the relief.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
};

} // namespace vrn::platform
