// Helpers the main window's source files share: texts, panel colours and the timer switch.
#pragma once

#include "platform/text/qt_text.h"
#include "workbench/statements/statement_tables.h"
#include <QColor>
#include <QPalette>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace vrn::workbench::main_window {

using vrn::platform::Utf8ToQString;
using vrn::statements::StatementKind;

inline const QColor kDesignPanelColour(0xC2, 0xD5, 0xED);

// Switching a timer on that already runs changes nothing, and a timer whose interval is 0
// (or less) never fires, where a Qt timer would fire at every pass of the event loop.
inline void SwitchTimerOn(QTimer& timer)
{
    if (timer.interval() > 0 && !timer.isActive())
        timer.start();
}

inline QString statementTitle(StatementKind kind)
{
    return Utf8ToQString(vrn::statements::StatementTitle(kind));
}

// The edit button's caption in browse mode.
inline QString browseCaption(StatementKind kind)
{
    return Utf8ToQString("修改%1").arg(statementTitle(kind));
}

inline void setPanelColour(QWidget* panel, const QColor& colour)
{
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, colour);
    panel->setPalette(p);
}

} // namespace vrn::workbench::main_window
