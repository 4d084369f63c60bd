/*
 * Tests the bottom-panel ad line of the main window, which rotates entries read from the [ad]
 * section of vrn.ini through two labels, L_ad1 and L_ad2. Timer_adTimer puts the next entry into
 * whichever label is parked below and starts Timer_ad2. Each Timer_ad2Timer step then moves both
 * labels until they swap roles and AdState flips between 1 and 2. The fixture writes the ini,
 * builds a window and replaces the shell with a recorder. The tests drive both timers by hand and
 * check label text, hint, position, hover pausing and clicks.
 */
#include <QEnterEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

#include "platform/sys/program_folder.h"
#include "platform/sys/shell.h"
#include "platform/sys/system.h"
#include "platform/text/text.h"
#include "platform/ui/application.h"
#include "support/file_bytes.h"
#include "support/main_window_fixture.h"
#include "support/program_folder.h"
#include "support/text.h"
#include "workbench/main_window/main_window.h"
#include "workbench/settings/settings.h"

namespace {

using vrn::test::q;

// One recorded shell-open call: the widget passed as owner and the target string, kept in call
// order.
struct Opened {
    QWidget* owner;
    QString target;
};

// A main window started from a program folder whose vrn.ini holds the given [ad] section;
// the shell is replaced by a recorder.
class AdLineTest : public vrn::test::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Every shell open in these tests lands in opened_ instead of launching anything.
        vrn::platform::SetShellOpenHook([this](QWidget* owner, const QString& target) {
            opened_.push_back({owner, target});
        });
        folder_.InsertRow(vrn::statements::StatementKind::Income, "600001", "甲", "20231231", "年报", "");
    }
    void TearDown() override
    {
        // The hook captures this, so it must be cleared before the fixture is destroyed, or a
        // later open would write into a dead vector.
        vrn::platform::SetShellOpenHook({});
        MainWindowFixture::TearDown();
    }

    // Keys are 1-based and an empty entry writes no key, leaving a gap the count still covers. For
    // example, {"甲|a", ""} with the default time gives
    // "[ad]\r\ntime=3000\r\ncount=2\r\n1=甲|a\r\n".
    std::unique_ptr<Tfrm_main> Window(const std::vector<std::string>& entries, int time = 3000)
    {
        std::string ini
            = "[ad]\r\ntime=" + std::to_string(time) + "\r\ncount=" + std::to_string(entries.size()) + "\r\n";
        for (size_t i = 0; i < entries.size(); ++i)
            if (!entries[i].empty())
                ini += std::to_string(i + 1) + "=" + entries[i] + "\r\n";
        return WindowWithSettings(ini);
    }
    std::unique_ptr<Tfrm_main> WindowWithSettings(const std::string& ini)
    {
        // The ini is stored in GBK, so the UTF-8 test text is converted before writing.
        vrn::test::WriteAll(folder_.File("vrn.ini"), vrn::platform::Utf8ToGbk(ini));
        freshLock();
        auto w = std::make_unique<Tfrm_main>();
        // A fixed 600-pixel panel gives RightAligned a known target: the label's right edge must
        // be at 590.
        w->Panel_bottom->resize(600, 28);
        return w;
    }

    // Runs a scroll to its end; the label tops after every step, incoming first.
    static std::vector<std::pair<int, int>> Scroll(Tfrm_main& w)
    {
        // AdState 1 means L_ad1 is showing, so L_ad2 is the one scrolling in; AdState 2 means the
        // reverse.
        QLabel* incoming = w.AdState == 1 ? w.L_ad2 : w.L_ad1;
        QLabel* outgoing = w.AdState == 1 ? w.L_ad1 : w.L_ad2;
        std::vector<std::pair<int, int>> tops;
        // The guard stops the loop after 20 steps if Timer_ad2 never stops. A normal scroll stops
        // it after the seven steps in kScroll.
        for (int guard = 0; guard < 20 && w.Timer_ad2->isActive(); ++guard) {
            w.Timer_ad2Timer();
            tops.emplace_back(incoming->y(), outgoing->y());
        }
        return tops;
    }

    static bool RightAligned(const Tfrm_main& w, const QLabel* label)
    {
        return label->x() + label->width() == w.Panel_bottom->width() - 10;
    }

    static bool ShowsRed(QLabel* label)
    {
        const QImage image = label->grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // A pixel counts as red only when red is strong and both green and blue are low,
                // so black text on a light background never matches.
                if (c.red() > 180 && c.green() < 90 && c.blue() < 90)
                    return true;
            }
        return false;
    }

    std::vector<Opened> opened_;
};

// Timer_adTimer parks the incoming label at 36, and each step moves both labels up 5. After six
// steps the incoming label rests at 6 and the outgoing one is at -24; the seventh step moves the
// outgoing label back to 36 below the line.
const std::vector<std::pair<int, int>> kScroll
    = {{31, 1}, {26, -4}, {21, -9}, {16, -14}, {11, -19}, {6, -24}, {6, 36}};

TEST_F(AdLineTest, EachEntryScrollsInFromBelowInSevenSteps)
{
    auto w = Window({"甲|http://a", "乙|http://b"});
    ASSERT_TRUE(w->Timer_ad->isActive());
    // These are the designed positions before any rotation. The first Timer_adTimer moves L_ad2
    // down to 36 before it scrolls.
    ASSERT_EQ(w->L_ad1->y(), 6);
    ASSERT_EQ(w->L_ad2->y(), 31);

    w->Timer_adTimer();
    EXPECT_EQ(w->L_ad2->text(), QStringLiteral("甲"));
    EXPECT_EQ(w->L_ad2->property("hint").toString(), QStringLiteral("http://a"));
    EXPECT_TRUE(RightAligned(*w, w->L_ad2));
    // AdIndex already points at the entry to show next.
    EXPECT_EQ(w->AdIndex, 1);
    EXPECT_TRUE(w->Timer_ad->isActive());
    EXPECT_TRUE(w->Timer_ad2->isActive());
    EXPECT_EQ(Scroll(*w), kScroll);
    EXPECT_FALSE(w->Timer_ad2->isActive());
    EXPECT_EQ(w->AdState, 2);
    EXPECT_EQ(w->L_ad2->y(), 6);

    // The next one goes into the label parked below and runs through the same positions.
    w->Timer_adTimer();
    EXPECT_EQ(w->L_ad1->text(), QStringLiteral("乙"));
    EXPECT_EQ(w->L_ad1->property("hint").toString(), QStringLiteral("http://b"));
    EXPECT_TRUE(RightAligned(*w, w->L_ad1));
    // With two entries, showing the second wraps AdIndex back to 0.
    EXPECT_EQ(w->AdIndex, 0);
    EXPECT_EQ(w->L_ad1->y(), 36);
    EXPECT_EQ(Scroll(*w), kScroll);
    EXPECT_EQ(w->AdState, 1);
    EXPECT_EQ(w->L_ad2->text(), QStringLiteral("甲"));
}

TEST_F(AdLineTest, OneEntryComesBackAlternatelyInEitherLabel)
{
    auto w = Window({"【新版】发布|http://n"});
    // A single entry still alternates labels, because each finished scroll swaps which label is
    // parked below.
    const QLabel* expected[] = {w->L_ad2, w->L_ad1, w->L_ad2, w->L_ad1};
    for (const QLabel* label : expected) {
        const QLabel* other = label == w->L_ad1 ? w->L_ad2 : w->L_ad1;
        w->Timer_adTimer();
        EXPECT_EQ(w->AdIndex, 0);
        EXPECT_EQ(label->text(), QStringLiteral("【新版】发布"));
        Scroll(*w);
        EXPECT_EQ(label->y(), 6);
        EXPECT_EQ(other->y(), 36);
    }
}

// Each entry is split at its first bar only. With no bar, the whole entry becomes the target and
// the caption is empty. A gap (an empty entry) gives both parts empty.
TEST_F(AdLineTest, CaptionAndTargetSplitAtTheFirstBar)
{
    const struct {
        const char* entry;
        const char* caption;
        const char* target;
        bool red;
    } cases[] = {
        {"【特惠】软件|http://a", "【特惠】软件", "http://a", true},
        {"网站|http://b", "网站", "http://b", false},
        {"无竖线的条目", "", "无竖线的条目", false},
        {"两个|http://c|d", "两个", "http://c|d", false},
        {"", "", "", false},
        {"|http://e", "", "http://e", false},
    };
    std::vector<std::string> entries;
    for (const auto& c : cases)
        entries.push_back(c.entry);
    auto w = Window(entries);
    for (const auto& c : cases) {
        QLabel* incoming = w->AdState == 1 ? w->L_ad2 : w->L_ad1;
        w->Timer_adTimer();
        EXPECT_EQ(incoming->text(), q(c.caption)) << c.entry;
        EXPECT_EQ(incoming->property("hint").toString(), q(c.target)) << c.entry;
        EXPECT_TRUE(RightAligned(*w, incoming)) << c.entry;
        // Empty captions paint nothing, so no colour check is made for them.
        if (!incoming->text().isEmpty()) {
            EXPECT_EQ(ShowsRed(incoming), c.red) << c.entry;
        }
        Scroll(*w);
    }
    // Six entries shown once each bring AdIndex back to 0.
    EXPECT_EQ(w->AdIndex, 0);
}

TEST_F(AdLineTest, AnIntervalShorterThanAScrollSkipsEntries)
{
    // A 300 ms interval lets the next tick arrive after only two of the seven scroll steps.
    auto w = Window({"一|1", "二|2", "三|3"}, 300);
    w->Timer_adTimer();
    w->Timer_ad2Timer();
    w->Timer_ad2Timer();
    w->Timer_adTimer(); // the scroll is still under way: the same label takes the next entry
    EXPECT_EQ(w->L_ad2->text(), QStringLiteral("二"));
    EXPECT_EQ(w->AdIndex, 2);
    // The interrupted scroll still runs to the same resting positions.
    EXPECT_EQ(Scroll(*w).back(), std::make_pair(6, 36));
    EXPECT_EQ(w->AdState, 2);
}

TEST_F(AdLineTest, RestingOnALabelHoldsTheRotationUntilTheMouseLeaves)
{
    auto w = Window({"甲|http://a"}, 4000);
    w->Timer_adTimer();
    // Both labels are checked, since the one showing the entry and the one parked below react
    // alike.
    for (QLabel* label : {w->L_ad1, w->L_ad2}) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(label, &enter);
        EXPECT_TRUE(label->font().underline());
        EXPECT_FALSE(w->Timer_ad->isActive());
        // Hovering stops only the rotation timer; a step already under way still finishes.
        EXPECT_TRUE(w->Timer_ad2->isActive()); // the running scroll finishes
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(label, &leave);
        EXPECT_FALSE(label->font().underline());
        EXPECT_TRUE(w->Timer_ad->isActive());
        // Leaving restores the interval configured in the ini, not some default.
        EXPECT_EQ(w->Timer_ad->interval(), 4000);
    }
}

TEST_F(AdLineTest, WithoutEntriesLeavingALabelStartsNothing)
{
    auto w = Window({});
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), w->L_ad1->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(w->L_ad1, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w->L_ad1, &leave);
    EXPECT_FALSE(w->Timer_ad->isActive());
    EXPECT_FALSE(w->Timer_ad2->isActive());
    // With no entries, the designed text of L_ad1 is left in place.
    EXPECT_TRUE(w->L_ad1->text().startsWith(QStringLiteral("“Vorlen”软件网站：")));
}

TEST_F(AdLineTest, AClickOpensTheLabelsOwnTargetTrimmed)
{
    auto w = Window({"甲|\t http://a.example/x \r"});
    // The first tick fills L_ad2, so L_ad1 still carries its designed hint when it is clicked.
    const QString designed = w->L_ad1->property("hint").toString();
    w->Timer_adTimer();
    // The hint is set by hand with a trailing line break, to check that the click trims it before
    // opening.
    w->L_ad2->setProperty("hint", QStringLiteral("\t http://a.example/x \r\n"));

    QTest::mouseClick(w->L_ad1, Qt::RightButton);
    EXPECT_TRUE(opened_.empty());
    // The label scrolling out still opens its own target.
    QTest::mouseClick(w->L_ad1, Qt::LeftButton);
    QTest::mouseClick(w->L_ad2, Qt::LeftButton);
    ASSERT_EQ(opened_.size(), 2u);
    EXPECT_EQ(opened_[0].target, designed.trimmed());
    // The main window, not the label, is passed as the owner of the open.
    EXPECT_EQ(opened_[0].owner, w.get());
    EXPECT_EQ(opened_[1].target, QStringLiteral("http://a.example/x"));

    // A press that ends elsewhere is no click.
    QTest::mousePress(w->L_ad2, Qt::LeftButton);
    // The release lands at (-5, -5), outside the label, so no open follows.
    QTest::mouseRelease(w->L_ad2, Qt::LeftButton, {}, QPoint(-5, -5));
    EXPECT_EQ(opened_.size(), 2u);
}

} // namespace

TEST_F(AdLineTest, AnIntervalOfZeroNeverFires)
{
    // A time of zero and a missing time key both load the entries but never start the rotation.
    for (const char* ad :
        {"[ad]\r\ntime=0\r\ncount=2\r\n1=甲|a\r\n2=乙|b\r\n", "[ad]\r\ncount=2\r\n1=甲|a\r\n2=乙|b\r\n"}) {
        auto w = WindowWithSettings(ad);
        ASSERT_EQ(w->AdList.size(), 2) << ad;
        const QString designed = w->L_ad2->text();
        // Real waiting lets any timer that was started actually fire.
        QTest::qWait(50);
        EXPECT_EQ(w->AdIndex, 0) << ad;
        EXPECT_EQ(w->L_ad2->text(), designed) << ad;
        EXPECT_FALSE(w->Timer_ad2->isActive()) << ad;
        // Leaving a label switches it on again, and still nothing comes.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(w->L_ad1, &leave);
        QTest::qWait(20);
        EXPECT_EQ(w->AdIndex, 0) << ad;
    }
}

TEST_F(AdLineTest, AnIntervalShorterThanAScrollStepStillScrolls)
{
    // These are real timers, not manual ticks: a 30 ms rotation interval is shorter than a scroll
    // step.
    auto w = Window({"一|1", "二|2", "三|3"}, 30);
    w->show();
    // Every entry that comes while the scroll runs goes into the same incoming label; the
    // step timer keeps its pace, so the scroll ends and the labels swap roles.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->AdState == 2; }, 5000));
    EXPECT_EQ(w->L_ad2->y(), 6);
    EXPECT_EQ(w->L_ad1->y(), 36);
}

// Only the keys the file has are held: a count far beyond them, or keys near the largest
// integer, cost no more than the file's size, and every position keeps its entry.
TEST_F(AdLineTest, AHugeCountHoldsOnlyTheKeysTheFileHas)
{
    // Keys written as "02" or "+5" are not read as 2 and 5. Keys above the count are dropped, and
    // a count of zero or below gives an empty list.
    const struct {
        const char* count;
        const char* keys;
        std::vector<std::string> first;
        std::string last;
        qsizetype size;
    } cases[] = {
        {"2000000000", "1=甲|a\r\n2=乙|b\r\n", {"甲|a", "乙|b", ""}, "", 2000000000},
        {"2000000000", "2000000000=far|http://b.example\r\n", {"", ""}, "far|http://b.example", 2000000000},
        {"2147483647", "2147483647=近|c\r\n2147483646=远|d\r\n", {""}, "近|c", 2147483647},
        // A gap and the keys after the last one stay empty entries, as the count asks.
        {"6", "1=甲|a\r\n3=丙|c\r\n02=x\r\n+5=y\r\n", {"甲|a", "", "丙|c", "", "", ""}, "", 6},
        {"3", "1=甲|a\r\n2=乙|b\r\n3=丙|c\r\n4=丁|d\r\n", {"甲|a", "乙|b", "丙|c"}, "丙|c", 3},
        {"0", "1=甲|a\r\n", {}, "", 0},
        {"-3", "1=甲|a\r\n", {}, "", 0},
    };
    for (const auto& c : cases) {
        auto w = WindowWithSettings(std::string("[ad]\r\ntime=3000\r\ncount=") + c.count + "\r\n" + c.keys);
        ASSERT_EQ(w->AdList.size(), c.size) << c.count;
        std::vector<std::string> first;
        // Only the leading positions are read, so a list of two billion entries is never walked.
        for (qsizetype i = 0; i < static_cast<qsizetype>(c.first.size()); ++i)
            first.push_back(w->AdList[i].toStdString());
        EXPECT_EQ(first, c.first) << c.count;
        if (c.size > 0) {
            EXPECT_EQ(w->AdList[c.size - 1].toStdString(), c.last) << c.count;
        }
        // The rotation timer runs only when the list has at least one entry.
        EXPECT_EQ(w->Timer_ad->isActive(), c.size > 0) << c.count;
    }

    // The last of 2147483647 entries scrolls in, and the rotation starts again at the first.
    auto w = WindowWithSettings("[ad]\r\ntime=3000\r\ncount=2147483647\r\n1=甲|a\r\n2147483647=近|c\r\n");
    // The index is set to the last position, 2147483646, so the next tick shows the final entry.
    w->AdIndex = 2147483646;
    w->Timer_adTimer();
    EXPECT_EQ(w->L_ad2->text(), QStringLiteral("近"));
    EXPECT_EQ(w->L_ad2->property("hint").toString(), QStringLiteral("c"));
    // Wrapping from the largest index goes to 0 without overflowing.
    EXPECT_EQ(w->AdIndex, 0);
    Scroll(*w);
    // After the scroll the labels have swapped, so the first entry arrives in L_ad1 and AdIndex
    // moves to 1.
    w->Timer_adTimer();
    EXPECT_EQ(w->L_ad1->text(), QStringLiteral("甲"));
    EXPECT_EQ(w->AdIndex, 1);
}
