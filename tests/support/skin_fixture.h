// SkinFolderTest: the fixture of the skinned-window tests, with pixel and modal-run helpers.
#pragma once

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/png_image.h"
#include "platform/sys/program_folder.h"

// Readable rectangles in failure messages; found by argument-dependent lookup.
inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << "(" << r.x() << ", " << r.y() << ") " << r.width() << " x " << r.height();
}

namespace vrn::test {

inline vrn::platform::TColor PixelColor(const QImage& image, int x, int y)
{
    const QRgb c = image.pixel(x, y);
    return vrn::platform::MakeColor(qRed(c), qGreen(c), qBlue(c));
}

// A `size` area showing the resource picture `picture` at (0, dy) over a flat fill.
inline QImage ExpectedPicture(const QString& picture, QSize size, vrn::platform::TColor fill, int dy)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(vrn::platform::ColorToQColor(fill));
    vrn::platform::TPNGObject png;
    png.LoadFromResourceName(picture);
    QPainter painter(&image);
    png.Draw(painter, 0, dy);
    return image;
}

// The largest difference of one colour channel between two images of the same size.
inline int MaxDifference(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

// How many pixels of `shot` from row `top` down do not show the skin picture at their own
// window coordinates, or `fill` beyond it; the first five are reported. `skip` leaves pixels
// out (rounded corners).
inline int CountPixelsOffThePicture(const QImage& shot, const vrn::platform::TBitmap& skin,
    vrn::platform::TColor fill, int top, const std::function<bool(int x, int y)>& skip = {})
{
    int wrong = 0;
    for (int y = top; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            if (skip && skip(x, y))
                continue;
            const vrn::platform::TColor expected = skin.Contains(x, y) ? skin.Pixel(x, y) : fill;
            const vrn::platform::TColor shown = PixelColor(shot, x, y);
            if (shown != expected && ++wrong <= 5)
                ADD_FAILURE() << "(" << x << ", " << y << ") is " << vrn::platform::ColorToHex(shown)
                              << ", expected " << vrn::platform::ColorToHex(expected);
        }
    return wrong;
}

// A move without buttons, delivered at once (no event loop, so a form's timer cannot interleave).
inline void Hover(QWidget& w, QPoint p)
{
    QMouseEvent e(
        QEvent::MouseMove, QPointF(p), QPointF(w.mapToGlobal(p)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}

// A program folder of its own for skinned windows: the skin comes from its options file
// (none: skin 1).
class SkinFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        vrn::platform::SetExecutablePathForTesting(dir_.filePath(QStringLiteral("vrn_main")).toStdString());
    }
    void TearDown() override { vrn::platform::SetExecutablePathForTesting(""); }

    void WriteOptions(const QByteArray& text)
    {
        QFile f(dir_.filePath(QStringLiteral("vrn_custom.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    void UseSkin(const QByteArray& number) { WriteOptions("[option]\r\nskin=" + number + "\r\n"); }

    // A created form at the given size, shown and exposed.
    template <class Form> static std::unique_ptr<Form> ShownForm(int w, int h)
    {
        auto form = std::make_unique<Form>();
        form->FormCreate();
        form->setGeometry(60, 40, w, h);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }

    template <class Dialog> static void ShowActive(Dialog& d)
    {
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    }

    struct ModalRun {
        bool modal = false; // the dialog was application modal and the active modal widget
        bool freed = false; // no dialog seen, or the one seen was deleted by the end
    };

    // Runs `show` (a show routine) and, from inside its loop, `drive` on the visible dialog of
    // type Dialog that it opened. Whatever is left open closes after a while, so that a failure
    // never hangs.
    template <class Dialog>
    static ModalRun RunModal(std::function<void(Dialog&)> drive, std::function<void()> show)
    {
        QPointer<Dialog> seen;
        bool modal = false;
        QTimer::singleShot(0, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<Dialog*>(top); d && d->isVisible())
                    seen = d;
            if (!seen)
                return;
            modal
                = seen->windowModality() == Qt::ApplicationModal && QApplication::activeModalWidget() == seen;
            drive(*seen);
        });
        QTimer safety;
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, [] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<Dialog*>(top))
                    d->close();
        });
        safety.start(30000);
        show();
        safety.stop();
        return {modal, seen.isNull()};
    }

    QTemporaryDir dir_;
};

} // namespace vrn::test
