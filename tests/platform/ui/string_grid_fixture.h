// The grid fixture shared by the string grid's test files: a grid with a recorded message box,
// its handlers logged, and helpers to show, click and grab it.
#pragma once

#include "platform/ui/string_grid.h"

#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/grid_cell.h"
#include "platform/ui/message_box.h"

namespace vrn::test::grid {

using vrn::platform::CellTextToDraw;
using vrn::platform::GridCellFont;
using vrn::platform::IsFigureText;
using vrn::platform::MessageBoxRequest;
using vrn::platform::TGridDrawState;
using vrn::platform::TStringGrid;

inline QString cellText(int col, int row)
{
    return QStringLiteral("%1:%2").arg(col).arg(row);
}

inline void fill(TStringGrid& g)
{
    for (int c = 0; c < g.ColCount(); ++c)
        for (int r = 0; r < g.RowCount(); ++r)
            g.SetCells(c, r, cellText(c, r));
}

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vrn::platform::SetMessageBoxHook([this](const MessageBoxRequest& r) {
            boxes.push_back(r.text.toStdString());
            boxFlags.push_back(r.flags);
            return vrn::platform::IDOK;
        });
        grid = std::make_unique<TStringGrid>();
        grid->resize(400, 300);
    }

    void TearDown() override
    {
        grid.reset();
        vrn::platform::SetMessageBoxHook({});
    }

    // Shows the grid as the active window with the focus, and lets every pending paint and
    // layout run.
    void showFocused(QWidget* window = nullptr)
    {
        QWidget* w = window ? window : grid.get();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        grid->setFocus();
        settle();
    }

    static void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // Logs the handlers' calls, each with the current cell at the time of the call.
    void logEvents()
    {
        grid->OnSelectCell = [this](int col, int row, bool&) {
            log.push_back("select " + std::to_string(col) + "," + std::to_string(row) + " at "
                + std::to_string(grid->Row()));
        };
        grid->OnMouseDown = [this](Qt::MouseButton b, Qt::KeyboardModifiers, const QPoint& pos) {
            log.push_back(std::string(b == Qt::LeftButton ? "down left"
                                  : b == Qt::RightButton  ? "down right"
                                                          : "down")
                + " at " + std::to_string(grid->Row()));
            lastDownPos = pos;
        };
        grid->OnClick = [this] { log.push_back("click at " + std::to_string(grid->Row())); };
        grid->OnDblClick = [this] { log.push_back("dblclick at " + std::to_string(grid->Row())); };
        grid->OnSetEditText = [this](int col, int row, const QString& v) {
            log.push_back("set " + std::to_string(col) + "," + std::to_string(row) + "=" + v.toStdString());
        };
    }

    QPoint centre(int col, int row) const { return grid->CellRect(col, row).center(); }
    void click(int col, int row, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mouseClick(grid->viewport(), b, {}, centre(col, row));
    }
    QImage grab() const { return grid->viewport()->grab().toImage(); }
    // A pixel of a cell away from its text.
    static QPoint corner(const QRect& r) { return r.topLeft() + QPoint(1, 1); }

    std::unique_ptr<TStringGrid> grid;
    std::vector<std::string> log;
    std::vector<std::string> boxes;
    std::vector<unsigned> boxFlags;
    QPoint lastDownPos;
};

} // namespace vrn::test::grid
