/*
 * Checks the about dialog against the three contact settings it shows: its label texts, link
 * clicks, hover underlining, the modal show routine and the layout of the two-part logo. The
 * fixture saves those settings and installs a shell-open hook in SetUp, then removes the hook and
 * writes the settings back in TearDown, so each test may overwrite them freely. Tests set the
 * contact settings, build the dialog with CreateAboutDialog and ShowActive, then inspect it. Link
 * clicks are checked through the opened_ list that the hook fills.
 */
#include "workbench/dialogs/about_box.h"

#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "platform/sys/shell.h"
#include "support/pixels.h"
#include "workbench/settings/settings.h"

using vrn::test::q;

namespace {

// One call to the shell-open hook: the widget passed as owner and the target string, appended in
// call order.
struct Opened {
    QWidget* owner;
    QString target;
};

// Contact settings of the test's own and every shell open recorded.
class AboutTest : public vrn::test::DialogTest {
protected:
    // The base setup runs first. The settings are then copied in the order email, http, author,
    // which is the order TearDown reads back by index.
    void SetUp() override
    {
        DialogTest::SetUp();
        saved_ = {InterfaceEmail, InterfaceHttp, InterfaceAuthor};
        // The lambda captures this, so it must not outlive the fixture; TearDown removes it.
        vrn::platform::SetShellOpenHook([this](QWidget* owner, const QString& target) {
            opened_.push_back({owner, target});
        });
    }
    void TearDown() override
    {
        // An empty function removes the hook, so no later open can write into opened_ after this
        // fixture is gone.
        vrn::platform::SetShellOpenHook({});
        InterfaceEmail = saved_[0];
        InterfaceHttp = saved_[1];
        InterfaceAuthor = saved_[2];
        DialogTest::TearDown();
    }
    // Writes all three settings together; the tests call it before creating the dialog they
    // inspect.
    static void Settings(const char* email, const char* http, const char* author)
    {
        InterfaceEmail = email;
        InterfaceHttp = http;
        InterfaceAuthor = author;
    }
    // Press and release both land on the label's centre, which is the only kind of click expected
    // to open a link.
    static void Click(QLabel* label) { QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center()); }

    std::vector<std::string> saved_;
    std::vector<Opened> opened_;
};

// Each case is checked on a fresh dialog. The author label is a fixed prefix plus the setting, so
// an empty author leaves only the prefix. The blanks case shows that leading and trailing spaces
// are kept as given.
TEST_F(AboutTest, TextsComeFromTheSettings)
{
    const struct {
        const char* what;
        const char* email;
        const char* http;
        const char* author;
        const char* authorLabel;
    } cases[] = {
        {"all set", "help@vorlen.example", "http://www.vorlen.example/", "张三", "开发者：张三"},
        {"all empty", "", "", "", "开发者："},
        {"blanks kept", " a@b.example ", "www.vorlen.example", " 李四", "开发者： 李四"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Settings(c.email, c.http, c.author);
        auto d = CreateAboutDialog();
        ShowActive(*d);
        EXPECT_EQ(d->Label_author->text(), q(c.authorLabel));
        EXPECT_EQ(d->Label_email->text(), q(c.email));
        EXPECT_EQ(d->label_url->text(), q(c.http));
        EXPECT_EQ(d->label_ver->text(), q("版本号：V1.0"));
        EXPECT_EQ(d->Label1->text() + d->Label2->text(), QStringLiteral("Vorlen"));
        EXPECT_EQ(d->windowTitle(), q("关于"));
        EXPECT_EQ(d->Button1->text(), q("关闭"));
        EXPECT_EQ(d->ClientArea()->size(), QSize(267, 201));
        EXPECT_TRUE(d->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_TRUE(d->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(QApplication::focusWidget(), d->Button1);
        // An empty link must collapse to an empty rect, so there is nothing to click. A non-empty
        // one must be at least as wide as its text, so the whole text is clickable.
        for (QLabel* link : {d->Label_email, d->label_url}) {
            if (link->text().isEmpty()) {
                EXPECT_TRUE(link->rect().isEmpty()) << "an empty link leaves nothing to click";
            } else {
                EXPECT_GE(link->width(), link->fontMetrics().horizontalAdvance(link->text()));
            }
        }
    }
}

// The email is opened with a mailto: prefix. The address is passed exactly as stored, even without
// a scheme or with non-ASCII and query characters. The dialog stays visible after both clicks.
TEST_F(AboutTest, LinksOpenMailtoAndTheAddressAsTheSettingHoldsIt)
{
    const struct {
        const char* email;
        const char* http;
    } cases[] = {
        {"help@vorlen.example", "http://www.vorlen.example/"},
        {"a.b+c@vorlen.example", "www.vorlen.example/下载?x=1&y=2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.http);
        opened_.clear();
        Settings(c.email, c.http, "张三");
        auto d = CreateAboutDialog();
        ShowActive(*d);
        Click(d->Label_email);
        Click(d->label_url);
        // ASSERT stops the case before opened_ is indexed if the count is wrong.
        ASSERT_EQ(opened_.size(), 2u);
        EXPECT_EQ(opened_[0].target, QStringLiteral("mailto:") + q(c.email));
        EXPECT_EQ(opened_[1].target, q(c.http));
        EXPECT_EQ(opened_[0].owner, d.get());
        EXPECT_EQ(opened_[1].owner, d.get());
        EXPECT_TRUE(d->isVisible());
    }
}

// Clicks on non-link labels, a press released outside the link at (-5,-5), and a right click on a
// link must each record nothing.
TEST_F(AboutTest, OnlyAClickOnALinkOpensSomething)
{
    Settings("help@vorlen.example", "http://www.vorlen.example/", "张三");
    auto d = CreateAboutDialog();
    ShowActive(*d);
    for (QLabel* other : {d->Label1, d->Label2, d->label_ver, d->Label_author})
        Click(other);
    // Pressed on the link, released off it.
    QTest::mousePress(d->Label_email, Qt::LeftButton, {}, d->Label_email->rect().center());
    QTest::mouseRelease(d->Label_email, Qt::LeftButton, {}, QPoint(-5, -5));
    QTest::mouseClick(d->label_url, Qt::RightButton, {}, d->label_url->rect().center());
    EXPECT_TRUE(opened_.empty());
}

TEST_F(AboutTest, HoverUnderlinesALinkAndLeavingRemovesIt)
{
    Settings("help@vorlen.example", "http://www.vorlen.example/", "张三");
    auto d = CreateAboutDialog();
    ShowActive(*d);
    for (QLabel* link : {d->Label_email, d->label_url}) {
        SCOPED_TRACE(link->objectName().toStdString());
        ASSERT_FALSE(link->font().underline());
        QEnterEvent enter(QPointF(2, 2), link->mapToGlobal(QPointF(2, 2)), link->mapToGlobal(QPointF(2, 2)));
        QCoreApplication::sendEvent(link, &enter);
        EXPECT_TRUE(link->font().underline());
        EXPECT_FALSE(link->font().bold() || link->font().italic() || link->font().strikeOut());
        QCoreApplication::sendEvent(link, &enter); // entering again keeps it
        EXPECT_TRUE(link->font().underline());
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(link, &leave);
        EXPECT_FALSE(link->font().underline());
    }
    // The handlers set exactly the underline: any other style is replaced by it.
    QFont f = d->Label_email->font();
    f.setBold(true);
    d->Label_email->setFont(f);
    // Calling the handlers directly skips the event path and checks only what they do to the font.
    d->Label_emailMouseEnter(d->Label_email);
    EXPECT_TRUE(d->Label_email->font().underline());
    EXPECT_FALSE(d->Label_email->font().bold());
    d->Label_emailMouseLeave(d->Label_email);
    EXPECT_FALSE(d->Label_email->font().underline());
}

// DriveModal runs ShowAboutDialog and hands the dialog to the callback. The callback closes it
// either with Button1 or with a left click 20 px from the right edge and 10 px from the top.
TEST_F(AboutTest, TheShowRoutineRunsModallyUntilClosed)
{
    Settings("help@vorlen.example", "http://www.vorlen.example/", "张三");
    for (bool byCaption : {false, true}) {
        SCOPED_TRACE(byCaption ? "caption close" : "close button");
        opened_.clear();
        QString author;
        const bool opened = DriveModal<Tfrm_about>(
            [&](Tfrm_about& d) {
                // The author text is read inside the callback, while the dialog still exists.
                author = d.Label_author->text();
                Click(d.label_url);
                if (byCaption)
                    QTest::mouseClick(&d, Qt::LeftButton, {}, QPoint(d.width() - 20, 10));
                else
                    QTest::mouseClick(d.Button1, Qt::LeftButton);
            },
            [] { ShowAboutDialog(); });
        ASSERT_TRUE(opened);
        EXPECT_EQ(author, q("开发者：张三"));
        ASSERT_EQ(opened_.size(), 1u);
        EXPECT_EQ(opened_[0].target, q("http://www.vorlen.example/"));
    }
}

} // namespace

namespace {

TEST_F(AboutTest, TheLogoReadsAsOneWordOnOneBaseline)
{
    auto d = CreateAboutDialog();
    ShowActive(*d);
    EXPECT_EQ(d->Label1->pos(), QPoint(29, 24));
    // QRect::right is left + width - 1, so with Label1 at x 29 and width w, Label2 must start at
    // 29 + w, with no gap or overlap.
    EXPECT_EQ(d->Label2->x(), d->Label1->geometry().right() + 1);
    // Finds the bounding boxes of strongly red and strongly green pixels in the grabbed client
    // area. The thresholds keep grey and anti-aliased pixels out.
    const QImage img = d->ClientArea()->grab().toImage();
    const QRect red = vrn::test::InkBox(
        img, img.rect(), [](const QColor& c) { return c.red() > 160 && c.green() < 90 && c.blue() < 90; });
    const QRect green = vrn::test::InkBox(
        img, img.rect(), [](const QColor& c) { return c.green() > 70 && c.red() < 60 && c.blue() < 60; });
    ASSERT_FALSE(red.isEmpty());
    ASSERT_FALSE(green.isEmpty());
    // Neither "Vo" nor "rlen" reaches below the baseline.
    EXPECT_NEAR(green.bottom(), red.bottom(), 1);
    // The second part follows the first without a gap of its own.
    EXPECT_GT(green.left(), red.right());
    // A gap of at most 8 px between the ink boxes allows for glyph side bearings but no added
    // spacing.
    EXPECT_LE(green.left() - red.right(), 8);
}

} // namespace
