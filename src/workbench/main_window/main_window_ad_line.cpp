// The advertisement line of the main window: the strip along its bottom and the two labels
// that scroll through the entries, with their hover and click.
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/sys/shell.h"
#include "platform/text/text.h"
#include "platform/ui/application.h"
#include "platform/ui/rz_label.h"
#include "workbench/main_window/main_window.h"
#include "workbench/main_window/main_window_helpers.h"
#include "workbench/settings/settings.h"

using vrn::platform::Guarded;
using namespace vrn::workbench::main_window;

namespace {

// Hover and click of an advertisement label, which as a plain label has no such signals.
class AdLabelEvents : public QObject {
public:
    AdLabelEvents(Tfrm_main& form, QObject* parent)
        : QObject(parent)
        , form_(form)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* label = qobject_cast<QLabel*>(watched);
        if (!label)
            return false;
        switch (event->type()) {
        case QEvent::Enter:
            Guarded([&] { form_.L_ad1MouseEnter(label); });
            break;
        case QEvent::Leave:
            Guarded([&] { form_.L_ad1MouseLeave(label); });
            break;
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                pressed_ = label;
            break;
        case QEvent::MouseButtonRelease: {
            // A click is a left press and release on the same label.
            const auto* e = static_cast<QMouseEvent*>(event);
            const bool click = e->button() == Qt::LeftButton && pressed_ == label
                && label->rect().contains(e->position().toPoint());
            if (e->button() == Qt::LeftButton)
                pressed_ = nullptr;
            if (click)
                Guarded([&] { form_.L_ad1Click(label); });
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    Tfrm_main& form_;
    QLabel* pressed_ = nullptr;
};

// The caption's right end stays 10 pixels from the strip's right end.
void alignAdLabel(QLabel* label)
{
    label->adjustSize();
    label->move(label->parentWidget()->width() - 10 - label->width(), label->y());
}

void setAdLabelColour(QLabel* label, const QString& colour)
{
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour));
}

} // namespace

void Tfrm_main::buildAdLine(QWidget* client, QVBoxLayout* outer)
{
    Panel_bottom = new QWidget(client);
    Panel_bottom->setObjectName(QStringLiteral("Panel_bottom"));
    Panel_bottom->setFixedHeight(28);
    setPanelColour(Panel_bottom, kDesignPanelColour);
    RzLabel1 = new vrn::platform::TRzLabel(QStringLiteral("Vorlen"), Panel_bottom);
    RzLabel1->setObjectName(QStringLiteral("RzLabel1"));
    QFont brand = font();
    brand.setPixelSize(19);
    RzLabel1->setFont(brand);
    RzLabel1->SetFontColor(QColor(0xFF, 0x00, 0x00));
    RzLabel1->adjustSize();
    RzLabel1->move(3, 4);
    // The two advertisement labels: the shown one at top 6, the other parked below the strip,
    // each holding its target as its hint text and right-aligned 10 pixels from the edge.
    const auto adLabel = [this](const char* name, const QString& caption, const QString& target, int top) {
        auto* label = new QLabel(caption, Panel_bottom);
        label->setObjectName(QString::fromLatin1(name));
        label->setProperty("hint", target);
        label->setCursor(Qt::PointingHandCursor);
        label->setStyleSheet(QStringLiteral("color: #808080; background: transparent;"));
        label->adjustSize();
        label->move(0, top);
        return label;
    };
    const QString http = QString::fromStdString(DefaultInterfaceHttp());
    const QString other = QString::fromStdString(OtherProductHttp());
    L_ad1 = adLabel("L_ad1", Utf8ToQString("“Vorlen”软件网站：%1").arg(http), http, 6);
    L_ad2 = adLabel("L_ad2", Utf8ToQString("“Tarnell”软件官方网站：%1").arg(other), other, 31);
    Panel_bottom->installEventFilter(this);
    outer->addWidget(Panel_bottom);

    Timer_ad = new QTimer(this);
    Timer_ad2 = new QTimer(this);
    Timer_ad2->setInterval(100);
    connect(Timer_ad, &QTimer::timeout, this, [this] { Guarded([this] { Timer_adTimer(); }); });
    connect(Timer_ad2, &QTimer::timeout, this, [this] { Guarded([this] { Timer_ad2Timer(); }); });
    auto* adEvents = new AdLabelEvents(*this, this);
    L_ad1->installEventFilter(adEvents);
    L_ad2->installEventFilter(adEvents);
}

bool Tfrm_main::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Panel_bottom && event->type() == QEvent::Resize)
        for (QLabel* label : {L_ad1, L_ad2})
            label->move(Panel_bottom->width() - 10 - label->width(), label->y());
    return TformObject::eventFilter(watched, event);
}

// The next entry scrolls in from below: written into the label parked below the strip.
void Tfrm_main::Timer_adTimer()
{
    Timer_ad->stop();
    if (AdList.isEmpty())
        return;
    if (AdIndex < 0 || AdIndex >= AdList.size())
        AdIndex = 0;
    QLabel* incoming = AdState == 1 ? L_ad2 : L_ad1;
    const QString entry = AdList[AdIndex];
    const qsizetype bar = entry.indexOf(QLatin1Char('|'));
    incoming->setText(bar < 0 ? QString() : entry.left(bar));
    incoming->setProperty("hint", bar < 0 ? entry : entry.mid(bar + 1));
    setAdLabelColour(incoming,
        incoming->text().startsWith(QStringLiteral("【")) ? QStringLiteral("#FF0000")
                                                          : QStringLiteral("#808080"));
    alignAdLabel(incoming);
    AdIndex = AdIndex == AdList.size() - 1 ? 0 : AdIndex + 1;
    // A scroll under way goes on at its own pace; the next entry one full interval later.
    SwitchTimerOn(*Timer_ad2);
    SwitchTimerOn(*Timer_ad);
}

// One step of the scroll: both labels move up 5 pixels, 30 apart, until the incoming one
// reaches the top; the outgoing one is then parked below the strip.
void Tfrm_main::Timer_ad2Timer()
{
    QLabel* incoming = AdState == 1 ? L_ad2 : L_ad1;
    QLabel* outgoing = AdState == 1 ? L_ad1 : L_ad2;
    if (incoming->y() <= 10) {
        outgoing->move(outgoing->x(), incoming->y() + 30);
        Timer_ad2->stop();
        AdState = AdState == 1 ? 2 : 1;
        return;
    }
    outgoing->move(outgoing->x(), outgoing->y() - 5);
    incoming->move(incoming->x(), outgoing->y() + 30);
}

void Tfrm_main::L_ad1Click(QLabel* Sender)
{
    const std::string target = Sender->property("hint").toString().toStdString();
    vrn::platform::ShellOpen(this, QString::fromStdString(vrn::platform::Trim(target)));
}

// Resting on a label holds the rotation; a scroll under way still finishes.
void Tfrm_main::L_ad1MouseEnter(QLabel* Sender)
{
    QFont f = Sender->font();
    f.setUnderline(true);
    Sender->setFont(f);
    Timer_ad->stop();
}

void Tfrm_main::L_ad1MouseLeave(QLabel* Sender)
{
    QFont f = Sender->font();
    f.setUnderline(false);
    Sender->setFont(f);
    if (!AdList.isEmpty())
        SwitchTimerOn(*Timer_ad);
}
