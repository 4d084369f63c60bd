/*
 * An about dialog. The product name is split over two labels, each in its own face and colour,
 * aligned on one baseline. Version and author lines follow, then two blue link labels for an email
 * and a web address. The links underline on hover and open through the shell when clicked.
 * CreateAboutDialog fills the author and link texts from settings after construction, and the
 * event filter maps mouse events on the two link labels to their hover and click handlers.
 */
#include "workbench/dialogs/about_box.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <memory>

#include "platform/sys/shell.h"
#include "platform/text/qt_text.h"
#include "platform/ui/application.h"
#include "skin/dialog_controls.h"
#include "workbench/settings/settings.h"

using vrn::platform::Guarded;
using vrn::platform::Utf8ToQString;

namespace {

QFont Face(const QString& family, int pixelSize, bool bold)
{
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

void Colour(QLabel* label, Qt::GlobalColor colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

QLabel* TextLabel(QWidget* parent, const char* name, const QString& text, int y, Qt::GlobalColor colour)
{
    // Every text line starts at x 29 and is sized to its text after its font is set.
    QLabel* l = vrn::dialogs::MakeLabel(parent, name, text, 29, y);
    l->setFont(vrn::dialogs::YaHei(12));
    l->adjustSize();
    Colour(l, colour);
    return l;
}

// The text of a label that sizes itself to its text.
void SetLabelText(QLabel* label, const QString& text)
{
    label->setText(text);
    label->adjustSize();
    if (text.isEmpty())
        label->resize(0, 0); // nothing to click
}

bool ExactlyUnderlined(const QFont& f)
{
    // True only for a plain underline; hover sets exactly this form and leave removes only this
    // form.
    return f.underline() && !f.bold() && !f.italic() && !f.strikeOut();
}

} // namespace

Tfrm_about::Tfrm_about(QWidget* parent)
    : TformObject2(parent)
{
    setObjectName(QStringLiteral("frm_about"));
    // Kept above other windows while open.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowTitle(Utf8ToQString("关于"));
    setFont(Face(QStringLiteral("Tahoma"), 11, false));
    SetClientSize(267, 201);

    QWidget* client = ClientArea();
    // The product name: "Vo" in red in the Chinese decorative face, "rlen" in green in the
    // Latin one.
    Label1 = vrn::dialogs::MakeLabel(client, "Label1", QStringLiteral("Vo"), 29, 24);
    Label1->setFont(Face(Utf8ToQString("华文彩云"), 35, true));
    Label1->adjustSize();
    Colour(Label1, Qt::red);
    Label2 = vrn::dialogs::MakeLabel(client, "Label2", QStringLiteral("rlen"), 105, 19);
    Label2->setFont(Face(QStringLiteral("Goudy Stout"), 35, true));
    Label2->adjustSize();
    Colour(Label2, Qt::darkGreen);
    // Whatever faces stand in for the two decorative ones, the parts must read as one word:
    // the second starts at the first's right edge, on the same baseline.
    const int baseline = Label1->y() + QFontMetrics(Label1->font()).ascent();
    Label2->move(Label1->geometry().right() + 1, baseline - QFontMetrics(Label2->font()).ascent());

    label_ver = TextLabel(client, "label_ver", Utf8ToQString("版本号：V1.0"), 80, Qt::black);
    Label_author = TextLabel(client, "Label_author", Utf8ToQString("开发者："), 99, Qt::black);
    // Both link labels start empty; CreateAboutDialog gives them their texts.
    Label_email = TextLabel(client, "Label_email", QString(), 118, Qt::blue);
    label_url = TextLabel(client, "label_url", QString(), 138, Qt::blue);
    for (QLabel* link : {Label_email, label_url}) {
        link->setCursor(Qt::PointingHandCursor);
        // Routes the links' events through this dialog's eventFilter.
        link->installEventFilter(this);
    }

    Button1 = vrn::dialogs::MakeButton(client, "Button1", "关闭", 179, 162);
    Button1->setFocus();
    connect(Button1, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(); }); });

    Guarded([this] { FormCreate(); });
}

Tfrm_about::~Tfrm_about() = default;

bool Tfrm_about::eventFilter(QObject* watched, QEvent* event)
{
    auto* label = qobject_cast<QLabel*>(watched);
    // Events of any other object go straight to the base filter.
    if (label != Label_email && label != label_url)
        return TformObject2::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
        Guarded([&] { Label_emailMouseEnter(label); });
        break;
    case QEvent::Leave:
        Guarded([&] { Label_emailMouseLeave(label); });
        break;
    case QEvent::MouseButtonRelease: {
        // A click is a release of the left button over the label it was pressed on.
        const auto* e = static_cast<QMouseEvent*>(event);
        // The position is in the label's coordinates, so a release dragged off the label isn't a
        // click.
        if (e->button() == Qt::LeftButton && label->rect().contains(e->position().toPoint()))
            Guarded([&] { label == Label_email ? Label_emailClick() : label_urlClick(); });
        break;
    }
    default:
        break;
    }
    // Each event is still forwarded, so the labels keep their own handling.
    return TformObject2::eventFilter(watched, event);
}

void Tfrm_about::Label_emailClick()
{
    // The mailto: prefix makes the shell open a mail client for the address.
    vrn::platform::ShellOpen(this, QStringLiteral("mailto:") + QString::fromStdString(InterfaceEmail));
}

void Tfrm_about::label_urlClick()
{
    vrn::platform::ShellOpen(this, QString::fromStdString(InterfaceHttp));
}

void Tfrm_about::Label_emailMouseEnter(QLabel* sender)
{
    QFont f = sender->font();
    // Sets the font only when it isn't already a plain underline, clearing bold, italic and
    // strike-out with it.
    if (!ExactlyUnderlined(f)) {
        f.setBold(false);
        f.setItalic(false);
        f.setStrikeOut(false);
        f.setUnderline(true);
        sender->setFont(f);
    }
}

void Tfrm_about::Label_emailMouseLeave(QLabel* sender)
{
    QFont f = sender->font();
    if (ExactlyUnderlined(f)) {
        // Drops the underline only when it is the plain form hover set.
        f.setUnderline(false);
        sender->setFont(f);
    }
}

void Tfrm_about::Button1Click()
{
    close();
}

std::unique_ptr<Tfrm_about> CreateAboutDialog()
{
    auto dialog = std::make_unique<Tfrm_about>();
    // Set after construction, so the creation step ran while these labels were still empty.
    SetLabelText(dialog->Label_email, QString::fromStdString(InterfaceEmail));
    SetLabelText(dialog->label_url, QString::fromStdString(InterfaceHttp));
    SetLabelText(
        dialog->Label_author, Utf8ToQString("开发者：%1").arg(QString::fromStdString(InterfaceAuthor)));
    return dialog;
}

void ShowAboutDialog()
{
    // The temporary unique_ptr frees the dialog when ShowModal returns.
    CreateAboutDialog()->ShowModal();
}
